// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "volutrix/platform/console/console_machine.h"

namespace volutrix {

// The console in an X window that someone else made and owns, a screensaver daemon's, whatever
// its size, following it when it changes; in a window of more pixels than the program draws into
// (kLargestOutputPixels), only in its part on the screen. Once the logical window is in force the
// pictures are drawn sharp, at the window's own resolution; before that, the 640x480 screen is
// scaled into the window between black borders. The window's owner keeps its keyboard and
// pointer: no key ever arrives, nothing is grabbed, and the display's mode is left as it is. Tunes
// keep their time in silence.
//
// Opens the display and takes the window with that id, or the root window of the default screen
// without one; or tells why it cannot: no display, or no window of that id to draw in. The program
// ends, as through EndProgram and with status 0, on SIGTERM or SIGINT and when the window is
// destroyed; losing the connection to the display ends it with one line that `program` begins,
// on standard error, and status 1. Each is noticed within a few milliseconds while drawing and at
// once while waiting.
std::variant<std::unique_ptr<ConsoleMachine>, std::string> OpenForeignWindowConsole(
    std::optional<unsigned long> window, std::string_view program);

}  // namespace volutrix
