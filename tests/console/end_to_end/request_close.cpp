// SPDX-License-Identifier: MIT
// Asks the window with the given title to close, as a window manager's close button (or Alt+F4)
// does: a WM_DELETE_WINDOW message. Exits 1 when no such window is mapped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Lets the unique_ptr in main close the connection on every return path once the display is open.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Searches depth first, a window before its children, for an exact title, and gives 0 when nothing
// matches.
Window FindWindow(Display* display, Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) != 0 && name != nullptr) {
    // The comparison is made before XFree, because the name belongs to Xlib's allocation and is
    // gone afterwards.
    const bool found = std::strcmp(name, title) == 0;
    XFree(name);
    if (found)
      return under;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count) == 0)
    return 0;
  Window found = 0;
  // The first match ends the loop without returning, so that the child list is still freed below.
  for (unsigned int i = 0; i < count && found == 0; ++i)
    found = FindWindow(display, children[i], title);
  if (children != nullptr)
    XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  // Status 2 marks a wrong call, apart from the 1 for a display or window that cannot be had.
  if (argc != 2) {
    std::fprintf(stderr, "usage: request_close TITLE\n");
    return 2;
  }
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "request_close: cannot open the display\n");
    return 1;
  }
  const Window window = FindWindow(display.get(), DefaultRootWindow(display.get()), argv[1]);
  if (window == 0) {
    std::fprintf(stderr, "request_close: no window titled %s\n", argv[1]);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  // Format 32 makes the receiver read the data as longs: the protocol's atom first, then a
  // timestamp.
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the X server delivers the event to the client that created the
  // window.
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XSync(display.get(), False);
  return 0;
}
