// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace volutrix {

// From now on, losing a connection to the X server, SDL's or the program's own, ends the program
// with the one line "PROGRAM: lost the connection to the display" on standard error and status 1,
// whether a read finds the connection closed or a write finds it broken (with SIGPIPE ignored, a
// write gets EPIPE). Xlib's own handler would write lines of its own first.
void EndAtDisplayLoss(std::string_view program);

}  // namespace volutrix
