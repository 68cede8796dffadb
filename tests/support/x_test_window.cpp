// SPDX-License-Identifier: MIT
// A window for tests to hand to a program, and a way to pull any window away under it:
//   x_test_window create WxH   maps a black WxH window, prints its id (0x-hexadecimal) once it is
//                              shown, and lives until it is killed or its window is destroyed
//   x_test_window destroy ID   destroys the window ID (decimal or 0x-hexadecimal), whoever made it
// Exits 1 with one line on standard error when the display or the window is not there, 2 on a
// wrong command line.
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kUsage = 2;
constexpr int kFailure = 1;
// Beyond X's own limit on a window's side.
constexpr unsigned long kLargestSide = 32767;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

int Usage() {
  std::fprintf(stderr, "usage: x_test_window create WxH | x_test_window destroy ID\n");
  return kUsage;
}

// Parses the whole text as an unsigned number of the given base (0: decimal or 0x-hexadecimal).
bool ParseNumber(const char* text, int base, unsigned long& number, const char** end) {
  if (text[0] < '0' || text[0] > '9')
    return false;
  char* stop = nullptr;
  errno = 0;
  number = std::strtoul(text, &stop, base);
  if (errno != 0 || stop == text)
    return false;
  *end = stop;
  return true;
}

bool ParseSize(const char* text, unsigned int& width, unsigned int& height) {
  unsigned long w = 0, h = 0;
  const char* rest = nullptr;
  if (!ParseNumber(text, 10, w, &rest) || *rest != 'x')
    return false;
  if (!ParseNumber(rest + 1, 10, h, &rest) || *rest != '\0')
    return false;
  if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide)
    return false;
  width = static_cast<unsigned int>(w);
  height = static_cast<unsigned int>(h);
  return true;
}

bool ParseWindow(const char* text, Window& window) {
  unsigned long id = 0;
  const char* rest = nullptr;
  if (!ParseNumber(text, 0, id, &rest) || *rest != '\0' || id == 0)
    return false;
  window = id;
  return true;
}

// The one X error a destroy can meet is a window that is not there; it is remembered here and
// reported after the round trip.
int lastErrorCode = Success;
int RememberError(Display*, XErrorEvent* error) {
  lastErrorCode = error->error_code;
  return 0;
}

int Create(Display* display, unsigned int width, unsigned int height) {
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                          BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "x_test_window");
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  // The id is printed once the window is shown, so that a caller can use it at once.
  XEvent event{};
  do
    XNextEvent(display, &event);
  while (event.type != MapNotify);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  // A lost connection ends the process through Xlib's own handler.
  do
    XNextEvent(display, &event);
  while (event.type != DestroyNotify || event.xdestroywindow.window != window);
  return 0;
}

int Destroy(Display* display, Window window) {
  XSetErrorHandler(RememberError);
  XDestroyWindow(display, window);
  XSync(display, False);
  if (lastErrorCode != Success) {
    std::fprintf(stderr, "x_test_window: no window 0x%lx\n", window);
    return kFailure;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return Usage();
  const bool create = std::strcmp(argv[1], "create") == 0;
  const bool destroy = std::strcmp(argv[1], "destroy") == 0;
  unsigned int width = 0, height = 0;
  Window window = 0;
  if (!(create && ParseSize(argv[2], width, height)) && !(destroy && ParseWindow(argv[2], window)))
    return Usage();
  const DisplayPointer display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "x_test_window: cannot open the display\n");
    return kFailure;
  }
  return create ? Create(display.get(), width, height) : Destroy(display.get(), window);
}
