#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "volutrix/console/console_program.h"
#include "volutrix/platform_console/sdl_console_services.h"

int main() {
  auto opened = volutrix::SdlConsoleServices::Open();
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "corvenal: cannot open the display: %s\n", reason->c_str());
    return 1;
  }
  auto& services = *std::get<std::unique_ptr<volutrix::SdlConsoleServices>>(opened);
  try {
    volutrix::RunConsoleProgram(services);
  } catch (const volutrix::ProgramEnd& end) {
    return end.status;
  }
}
