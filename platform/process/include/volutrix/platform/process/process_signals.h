// SPDX-License-Identifier: MIT
#pragma once

namespace volutrix {

// Makes a write to a reader that has gone (a closed pipe, a display connection that was lost) fail
// with EPIPE instead of ending the program by SIGPIPE, so that the code that made the write says
// what happens next. Called on main's first line: the display connection can break at any moment.
void IgnoreBrokenPipes();

}  // namespace volutrix
