// SPDX-License-Identifier: MIT
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "volutrix/console/console_program.h"
#include "volutrix/console/console_texts.h"
#include "volutrix/platform/console/sdl_console_services.h"
#include "volutrix/platform/process/standard_streams.h"

// The build names the language of this program, one of ConsoleLanguage's values.
constexpr auto kConsoleLanguage = volutrix::ConsoleLanguage::VOLUTRIX_CONSOLE_LANGUAGE;

int main() {
  volutrix::OpenClosedStandardStreams();
  auto opened = volutrix::SdlConsoleServices::Open();
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "corvenal: cannot open the display: %s\n", reason->c_str());
    return 1;
  }
  auto& services = *std::get<std::unique_ptr<volutrix::SdlConsoleServices>>(opened);
  try {
    volutrix::RunConsoleProgram(services, volutrix::TextsOf<kConsoleLanguage>());
  } catch (const volutrix::ProgramEnd& end) {
    return end.status;
  }
}
