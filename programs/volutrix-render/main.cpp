// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>
#include <variant>

#include "volutrix/command_line/command_line_reply.h"
#include "volutrix/platform/process/process_signals.h"
#include "volutrix/render/end_signals.h"
#include "volutrix/render/render_options.h"
#include "volutrix/render/render_program.h"

// Parses the arguments into either a reply, delivered without rendering, or the options of a
// render, whose result becomes the exit status.
int main(int argc, char** argv) {
  volutrix::IgnoreBrokenPipes();
  using namespace volutrix::render;
  const RenderCommand command = ParseRenderCommand(argc, argv);
  if (const auto* reply = std::get_if<volutrix::CommandLineReply>(&command))
    return volutrix::Deliver(*reply);
  // Named so that it lives until RunRender has returned; a temporary would be destroyed before the
  // render began.
  const EndSignals endSignals;
  return RunRender(std::get<RenderOptions>(command), stderr, isatty(STDERR_FILENO) == 1);
}
