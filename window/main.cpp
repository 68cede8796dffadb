// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/standard_streams.h"
#include "volutrix/platform/window/qt_toolkit.h"
#include "volutrix/window/form1.h"

int main(int argc, char** argv) {
  volutrix::OpenClosedStandardStreams();
  volutrix::platform::QtToolkit toolkit(argc, argv);
  volutrix::window::Form1 form(toolkit);
  return toolkit.Run();
}
