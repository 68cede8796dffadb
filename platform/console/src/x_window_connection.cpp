// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/x_window_connection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "volutrix/platform/console/display_loss.h"
#include "volutrix/platform/console/output_bound.h"

namespace volutrix {

namespace {

// X colours have 16 bits a channel: 0xAB becomes 0xABAB.
constexpr unsigned short kChannelTo16Bits = 257;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr std::uint32_t kChannelMask = 0xFF;

// Xlib's error handlers are process-wide, so what they learn lives here; the one connection that
// installs them is its only reader.
volatile std::sig_atomic_t windowLost = 0;

// Every request goes to the one window, so an error means that it is no longer there to draw in.
int RememberError(Display*, XErrorEvent*) {
  windowLost = 1;
  return 0;
}

std::string WindowName(unsigned long window) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "0x%lx", window);
  return text.data();
}

}  // namespace

std::variant<std::unique_ptr<XWindowConnection>, std::string> XWindowConnection::Open(
    std::optional<unsigned long> window, std::string_view program) {
  auto connection = std::make_unique<XWindowConnection>();
  if (!connection->signals.Catching())
    return std::string("cannot watch for the signals that end it");
  const char* display = std::getenv("DISPLAY");
  connection->display = XOpenDisplay(nullptr);
  if (connection->display == nullptr) {
    return std::string("cannot open the display: ") +
           (display == nullptr || *display == '\0' ? "DISPLAY is not set"
                                                   : std::string("no X display at ") + display);
  }
  XSetErrorHandler(RememberError);
  EndAtDisplayLoss(program);
  windowLost = 0;
  connection->window = window.value_or(DefaultRootWindow(connection->display));
  const std::string name = WindowName(connection->window);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(connection->display, connection->window, &attributes) == 0 ||
      windowLost != 0) {
    return "there is no window " + name + " on the display";
  }
  if (attributes.c_class == InputOnly)
    return "the window " + name + " cannot be drawn in";
  connection->visual = attributes.visual;
  connection->depth = static_cast<unsigned int>(attributes.depth);
  connection->width = attributes.width;
  connection->height = attributes.height;
  connection->AllocatePalette(
      attributes.colormap != 0
          ? attributes.colormap
          : DefaultColormap(connection->display, DefaultScreen(connection->display)));
  // Only the window's shape and its end are of interest: its owner keeps the keys and the pointer.
  XSelectInput(connection->display, connection->window, StructureNotifyMask | ExposureMask);
  connection->gc = XCreateGC(connection->display, connection->window, 0, nullptr);
  XSync(connection->display, False);
  if (windowLost != 0)
    return "there is no window " + name + " on the display";
  return connection;
}

XWindowConnection::~XWindowConnection() {
  if (image != nullptr) {
    // The pixels belong to the port's band, not to the image.
    image->data = nullptr;
    XDestroyImage(image);
  }
  if (gc != nullptr)
    XFreeGC(display, gc);
  if (display != nullptr)
    XCloseDisplay(display);
  XSetErrorHandler(nullptr);
  XSetIOErrorHandler(nullptr);
}

bool XWindowConnection::EndRequested() {
  endRequested_ = endRequested_ || !signals.Take().Empty();
  return endRequested_;
}

bool XWindowConnection::WindowLost() {
  return windowLost != 0;
}

// A colour that cannot be had in the colour map falls back to black or white, whichever is nearer.
void XWindowConnection::AllocatePalette(Colormap colormap) {
  const int screen = DefaultScreen(display);
  for (std::size_t colour = 0; colour < kPcPalette.size(); ++colour) {
    const std::uint32_t rgb = kPcPalette[colour];
    XColor wanted{};
    wanted.red =
        static_cast<unsigned short>(((rgb >> kRedShift) & kChannelMask) * kChannelTo16Bits);
    wanted.green =
        static_cast<unsigned short>(((rgb >> kGreenShift) & kChannelMask) * kChannelTo16Bits);
    wanted.blue = static_cast<unsigned short>((rgb & kChannelMask) * kChannelTo16Bits);
    if (XAllocColor(display, colormap, &wanted) != 0)
      pixels[colour] = wanted.pixel;
    else
      pixels[colour] = colour < kPcPalette.size() / 2 ? BlackPixel(display, screen)
                                                      : WhitePixel(display, screen);
  }
}

bool XWindowConnection::FindDrawnArea() {
  int left = 0, top = 0, right = width, bottom = height;
  if (std::int64_t{width} * height > kLargestOutputPixels) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);
    const int screen = DefaultScreen(display);
    left = std::clamp(-rootX, 0, width);
    top = std::clamp(-rootY, 0, height);
    right = std::clamp(DisplayWidth(display, screen) - rootX, left, width);
    bottom = std::clamp(DisplayHeight(display, screen) - rootY, top, height);
    const double partPixels = double(right - left) * double(bottom - top);
    if (partPixels > double(kLargestOutputPixels)) {
      const double shrink = std::sqrt(double(kLargestOutputPixels) / partPixels);
      const int keptWidth = static_cast<int>((right - left) * shrink);
      const int keptHeight = static_cast<int>((bottom - top) * shrink);
      left += (right - left - keptWidth) / 2;
      top += (bottom - top - keptHeight) / 2;
      right = left + keptWidth;
      bottom = top + keptHeight;
    }
  }
  const int newWidth = std::max(1, right - left), newHeight = std::max(1, bottom - top);
  const bool moved =
      left != drawnX || top != drawnY || newWidth != drawnWidth || newHeight != drawnHeight;
  drawnX = left;
  drawnY = top;
  drawnWidth = newWidth;
  drawnHeight = newHeight;
  return moved;
}

void XWindowConnection::MakeImage(int windowWidth, std::vector<std::uint32_t>& data) {
  if (image != nullptr) {
    image->data = nullptr;
    XDestroyImage(image);
  }
  image = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr,
                       static_cast<unsigned int>(windowWidth), kBandRows, kBitsPerPixel32, 0);
  if (image == nullptr)
    return;
  // The pixels are written in this machine's own order; Xlib turns them round for a display
  // of the other order.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  data.assign(std::size_t(image->bytes_per_line) * kBandRows / sizeof(std::uint32_t) + 1, 0);
  image->data = reinterpret_cast<char*>(data.data());
}

}  // namespace volutrix
