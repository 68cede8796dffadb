// SPDX-License-Identifier: MIT
#include <variant>

#include "volutrix/platform/process/standard_streams.h"
#include "volutrix/platform/window/qt_toolkit.h"
#include "volutrix/platform/window/window_command_line.h"
#include "volutrix/window/form1.h"

// Parsing the command line yields either a reply, delivered without creating a window, or leave to
// run the form until the toolkit returns the exit code.
int main(int argc, char** argv) {
  volutrix::OpenClosedStandardStreams();
  const auto commandLine = volutrix::platform::ParseWindowCommandLine(argc, argv);
  if (const auto* reply = std::get_if<volutrix::CommandLineReply>(&commandLine)) {
    return volutrix::Deliver(*reply);
  }
  // Declared before the form, which keeps a reference to it, and so destroyed after it.
  volutrix::platform::QtToolkit toolkit(argc, argv);
  volutrix::window::Form1 form(toolkit);
  return toolkit.Run();
}
