// SPDX-License-Identifier: MIT
#pragma once

namespace volutrix {

// Makes Xlib pass over the one X error that SDL's own threads can cause at the end of the program:
// SDL wakes a waiting event loop by sending an event to its window over a second connection, and
// when that send reaches the X server just after the window was destroyed, the server answers with
// BadWindow, which Xlib's default handler turns into an exit with status 1 after a clean end. Every
// other error goes to the handler that was in place before, as it did. Called before SDL opens the
// display, so that the handler SDL puts in front of it passes errors on to this one.
void PassOverLateWakeUpErrors();

}  // namespace volutrix
