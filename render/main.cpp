// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>
#include <variant>

#include "volutrix/render/render_options.h"
#include "volutrix/render/render_program.h"

// Turns the command line into one of four outcomes: a usage complaint on standard error, the help,
// the version, or a run whose result becomes the exit status.
int main(int argc, char** argv) {
  using namespace volutrix::render;
  const RenderCommand command = ParseRenderCommand(argc, argv);
  if (const auto* error = std::get_if<UsageError>(&command)) {
    std::fprintf(stderr, "%s\n", error->message.c_str());
    return kRefused;
  }
  if (std::holds_alternative<ShowHelp>(command)) {
    std::fputs(RenderHelp().c_str(), stdout);
    return kRendered;
  }
  if (std::holds_alternative<ShowVersion>(command)) {
    std::printf("volutrix-render %s\n", VOLUTRIX_VERSION);
    return kRendered;
  }
  // Progress is asked for only when standard error is a terminal, so errors sent to a file stay
  // free of it.
  return RunRender(std::get<RenderOptions>(command), stderr, isatty(STDERR_FILENO) == 1);
}
