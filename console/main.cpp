// SPDX-License-Identifier: MIT
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "volutrix/console/console_command_line.h"
#include "volutrix/console/console_program.h"
#include "volutrix/console/console_texts.h"
#include "volutrix/platform/console/sdl_console_services.h"
#include "volutrix/platform/process/standard_streams.h"

// The build names the language of this program, one of ConsoleLanguage's values, and the name it
// answers under.
constexpr auto kConsoleLanguage = volutrix::ConsoleLanguage::VOLUTRIX_CONSOLE_LANGUAGE;
constexpr const char* kProgramName = VOLUTRIX_PROGRAM_NAME;

int main(int argc, char** argv) {
  volutrix::OpenClosedStandardStreams();
  const auto commandLine = volutrix::ParseConsoleCommandLine(kProgramName, argc, argv);
  // A reply (help, version or a usage error) ends the run here, before the display is opened, so
  // it needs no working display.
  if (const auto* reply = std::get_if<volutrix::CommandLineReply>(&commandLine)) {
    return volutrix::Deliver(*reply);
  }
  auto opened = volutrix::SdlConsoleServices::Open();
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "corvenal: cannot open the display: %s\n", reason->c_str());
    return 1;
  }
  // `opened` keeps ownership; this reference is good only while `opened` lives. It is declared
  // outside the try, so the services outlast the catch and are destroyed as main returns.
  auto& services = *std::get<std::unique_ptr<volutrix::SdlConsoleServices>>(opened);
  try {
    // Never returns: a normal end arrives as a ProgramEnd thrown from inside, which is why no
    // return follows the try.
    volutrix::RunConsoleProgram(services, volutrix::TextsOf<kConsoleLanguage>());
  } catch (const volutrix::ProgramEnd& end) {
    return end.status;
  }
}
