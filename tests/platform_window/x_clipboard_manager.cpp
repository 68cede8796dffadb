// SPDX-License-Identifier: MIT
// A clipboard manager for tests, and a look at who holds the clipboard:
//   x_clipboard_manager silent   takes the CLIPBOARD_MANAGER selection, prints "ready" once it
//                                holds it, and never answers a request: a manager that hangs. Lives
//                                until it is killed.
//   x_clipboard_manager saving   the same, but a program that asks it to save the clipboard gets
//                                its answer once the manager has taken the clipboard's PNG picture
//                                over: it then prints "saved N bytes of image/png" and ends.
//   x_clipboard_manager owner    prints the window that holds the CLIPBOARD selection, 0x0 for none
// Exits 1 with one line on standard error without a display, 2 on a wrong command line.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr int kUsage = 2;
constexpr int kFailure = 1;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

// Asks the clipboard's owner for its content as `target` into a property of `window`, and gives the
// bytes; empty when the owner refuses. Large content comes in parts (INCR), each read as it comes.
std::vector<unsigned char> Fetch(Display* display, Window window, Atom target) {
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom property = XInternAtom(display, "VOLUTRIX_FETCHED", False);
  const Atom incremental = XInternAtom(display, "INCR", False);
  XConvertSelection(display, clipboard, target, property, window, CurrentTime);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != SelectionNotify);
  std::vector<unsigned char> bytes;
  if (event.xselection.property == None)
    return bytes;
  bool parts = false;
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                       &format, &items, &left, &data);
    const std::size_t size =
        items * static_cast<std::size_t>(format == 32 ? sizeof(long) : format / 8);
    if (type == incremental) {
      parts = true;
    } else if (data != nullptr) {
      bytes.insert(bytes.end(), data, data + size);
    }
    if (data != nullptr)
      XFree(data);
    if (!parts || (type != incremental && size == 0))
      return bytes;
    do {
      XNextEvent(display, &event);
    } while (event.type != PropertyNotify || event.xproperty.atom != property ||
             event.xproperty.state != PropertyNewValue);
  }
}

int Saving(Display* display, Window window) {
  XSelectInput(display, window, PropertyChangeMask);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != SelectionRequest);
  const XSelectionRequestEvent request = event.xselectionrequest;
  const Atom png = XInternAtom(display, "image/png", False);
  const std::vector<unsigned char> picture = Fetch(display, window, png);
  XEvent answer{};
  answer.xselection.type = SelectionNotify;
  answer.xselection.requestor = request.requestor;
  answer.xselection.selection = request.selection;
  answer.xselection.target = request.target;
  answer.xselection.property = picture.empty() ? None : request.property;
  answer.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &answer);
  XFlush(display);
  std::printf("saved %zu bytes of image/png\n", picture.size());
  return picture.empty() ? kFailure : 0;
}

int Manage(Display* display, bool answering) {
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
  if (answering)
    return Saving(display, window);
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
  const std::string_view command = argc == 2 ? argv[1] : "";
  if (command != "silent" && command != "saving" && command != "owner") {
    std::fprintf(stderr, "usage: x_clipboard_manager silent | saving | owner\n");
    return kUsage;
  }
  const DisplayPointer display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "x_clipboard_manager: cannot open the display\n");
    return kFailure;
  }
  if (command == "owner")
    return Owner(display.get());
  return Manage(display.get(), command == "saving");
}
