// SPDX-License-Identifier: MIT
// A clipboard manager for tests, and a look at who holds the clipboard:
//   x_clipboard_manager silent   takes the CLIPBOARD_MANAGER selection, prints "ready" once it
//                                holds it, and never answers a request: a manager that hangs. Lives
//                                until it is killed.
//   x_clipboard_manager owner    prints the window that holds the CLIPBOARD selection, 0x0 for none
// Exits 1 with one line on standard error without a display, 2 on a wrong command line.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kUsage = 2;
constexpr int kFailure = 1;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

int Silent(Display* display) {
  const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, manager, window, CurrentTime);
  if (XGetSelectionOwner(display, manager) != window) {
    std::fprintf(stderr, "x_clipboard_manager: another program is the clipboard manager\n");
    return kFailure;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  // Every request, a program's plea to save its clipboard among them, is read and left unanswered.
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

int Owner(Display* display) {
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  std::printf("0x%lx\n", XGetSelectionOwner(display, clipboard));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "silent") != 0 && std::strcmp(argv[1], "owner") != 0)) {
    std::fprintf(stderr, "usage: x_clipboard_manager silent | x_clipboard_manager owner\n");
    return kUsage;
  }
  const DisplayPointer display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "x_clipboard_manager: cannot open the display\n");
    return kFailure;
  }
  return std::strcmp(argv[1], "silent") == 0 ? Silent(display.get()) : Owner(display.get());
}
