// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/foreign_window_port.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "volutrix/platform/console/display_loss.h"
#include "volutrix/platform/console/output_bound.h"
#include "volutrix/platform/console/picture_fit.h"

namespace volutrix {

namespace {

// X colours have 16 bits a channel: 0xAB becomes 0xABAB.
constexpr unsigned short kChannelTo16Bits = 257;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr std::uint32_t kChannelMask = 0xFF;

// A changed picture reaches the window at most this often while it is being drawn.
constexpr auto kRefreshInterval = std::chrono::microseconds(1'000'000 / 60);
// Output rows sent to the display in one request.
constexpr int kBandRows = 64;
constexpr int kBitsPerPixel32 = 32;

// Signal handlers and Xlib's error handlers are process-wide, so what they learn lives here; the
// one port that installs them is its only reader.
volatile std::sig_atomic_t endRequested = 0;
int wakeWriteEnd = -1;
volatile std::sig_atomic_t windowLost = 0;

void RequestEnd(int) {
  const int savedErrno = errno;
  endRequested = 1;
  if (wakeWriteEnd >= 0) {
    const char wake = 0;
    [[maybe_unused]] const ssize_t written = write(wakeWriteEnd, &wake, 1);
  }
  errno = savedErrno;
}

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

// Everything of Xlib's that the port holds, released in the reverse order of its making.
struct Connection {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  unsigned int depth = 0;
  int width = 0;
  int height = 0;
  // The part of the window that the pictures are drawn in: all of it, unless it has more pixels
  // than the program draws into; then the part of it on the screen, or the middle of that part
  // as large as the bound allows. Nobody sees the rest, which stays black.
  int drawnX = 0;
  int drawnY = 0;
  int drawnWidth = 1;
  int drawnHeight = 1;
  std::array<unsigned long, kPcPalette.size()> pixels{};
  XImage* image = nullptr;
  std::array<int, 2> wake = {-1, -1};
  struct sigaction previousTerm {};
  struct sigaction previousInt {};

  ~Connection() {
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
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    wakeWriteEnd = -1;
    for (const int end : wake) {
      if (end >= 0)
        close(end);
    }
  }

  // The signals that end the program only raise a flag and wake a waiting poll.
  bool CatchSignals() {
    if (pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0)
      return false;
    wakeWriteEnd = wake[1];
    endRequested = 0;
    struct sigaction action {};
    action.sa_handler = RequestEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, &previousTerm) == 0 &&
           sigaction(SIGINT, &action, &previousInt) == 0;
  }

  // The palette's colours as the window's colour map holds them; one that cannot be had there
  // falls back to black or white, whichever is nearer.
  void AllocatePalette(Colormap colormap) {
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

  // Finds the part of the window to draw in anew; true when it is not the part it was.
  bool FindDrawnArea() {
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

  // A band of rows as wide as the window's drawn part, over `data`.
  void MakeImage(int windowWidth, std::vector<std::uint32_t>& data) {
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
};


// The window's events and pixels, for the console machine.
class ForeignWindowPort final : public ConsolePort {
 public:
  explicit ForeignWindowPort(std::unique_ptr<Connection> connection);

  void Show() override {}
  void TakeEvents(int timeoutMilliseconds, PortEvents& events) override;
  void Present(const ConsoleCanvas& canvas, const CanvasChange& change) override;
  OutputSize Size() override { return {connection_->drawnWidth, connection_->drawnHeight}; }
  Clock::duration RefreshInterval() const override { return kRefreshInterval; }

 private:
  void Record(const XEvent& event, PortEvents& events);
  // Sends the window the box of the sharp picture.
  void PresentSharp(const SharpPicture& picture, const raster::PixelBox& box);
  // Sends the window the output pixels that show the screen's pixels in `box`.
  void PresentScaled(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box);
  // Fills the columns [from, to) of `rows` output rows from `top` into the band.
  void PaintBand(const ConsoleScreen::Pixels& screen, int top, int rows, int from, int to,
                 int outputHeight);
  void PaintBorders();

  std::unique_ptr<Connection> connection_;
  // One band of output rows at a time goes to the display, so that even a window of 7680x4320
  // needs only a little memory.
  std::vector<std::uint32_t> band_;
  // The screen's column that each output column of the scaled picture shows.
  std::vector<int> sourceColumns_;
};

// The picture's row that an output row of a picture `outputHeight` rows high shows: each output
// pixel shows the picture's pixel under its centre.
int SourceRow(int outputRow, int outputHeight) {
  return (2 * outputRow + 1) * kConsoleScreenHeight / (2 * outputHeight);
}

ForeignWindowPort::ForeignWindowPort(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {
  connection_->FindDrawnArea();
  connection_->MakeImage(connection_->drawnWidth, band_);
}

void ForeignWindowPort::TakeEvents(int timeoutMilliseconds, PortEvents& events) {
  Display* display = connection_->display;
  if (timeoutMilliseconds > 0 && endRequested == 0 && XPending(display) == 0) {
    std::array<pollfd, 2> watched = {
        pollfd{ConnectionNumber(display), POLLIN, 0},
        pollfd{connection_->wake[0], POLLIN, 0},
    };
    if (poll(watched.data(), watched.size(), timeoutMilliseconds) > 0 &&
        (watched[1].revents & POLLIN) != 0) {
      char drained = 0;
      while (read(connection_->wake[0], &drained, 1) > 0) {
      }
    }
  }
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Record(event, events);
  }
  if (endRequested != 0 || windowLost != 0)
    events.endRequested = true;
}

void ForeignWindowPort::Record(const XEvent& event, PortEvents& events) {
  switch (event.type) {
    case DestroyNotify:
      if (event.xdestroywindow.window == connection_->window)
        events.endRequested = true;
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == connection_->window) {
        // A move matters too, to a window larger than is drawn: its part on the screen moves.
        connection_->width = event.xconfigure.width;
        connection_->height = event.xconfigure.height;
        if (connection_->FindDrawnArea()) {
          connection_->MakeImage(connection_->drawnWidth, band_);
          events.showAgain = true;
        }
      }
      break;
    case Expose:
      events.showAgain = events.showAgain || event.xexpose.count == 0;
      break;
    default:
      break;
  }
}

void ForeignWindowPort::Present(const ConsoleCanvas& canvas, const CanvasChange& change) {
  Connection& x = *connection_;
  if (x.image == nullptr)
    return;
  if (canvas.showsSharp()) {
    const SharpPicture& picture = canvas.sharp();
    if (change.whole) {
      PresentSharp(picture, {0, 0, picture.width() - 1, picture.height() - 1});
    } else {
      // The display paints a cleared window black itself, which costs far less than sending it
      // every pixel.
      if (change.cleared) {
        XSetForeground(x.display, x.gc, x.pixels[0]);
        XFillRectangle(x.display, x.window, x.gc, 0, 0, static_cast<unsigned int>(x.width),
                       static_cast<unsigned int>(x.height));
      }
      PresentSharp(picture, change.box);
    }
  } else {
    if (change.whole)
      PaintBorders();
    PresentScaled(canvas.screen().pixels(),
                  change.whole ? raster::PixelBox{0, 0, kConsoleScreenWidth - 1,
                                                  kConsoleScreenHeight - 1}
                               : change.box);
  }
  XFlush(x.display);
}

void ForeignWindowPort::PresentSharp(const SharpPicture& picture, const raster::PixelBox& box) {
  Connection& x = *connection_;
  // A picture of another size than the drawn part is the machine's to draw anew first.
  if (box.Empty() || picture.width() != x.drawnWidth || picture.height() != x.drawnHeight)
    return;
  const bool direct = x.image->bits_per_pixel == kBitsPerPixel32;
  const auto stride = std::ptrdiff_t(x.image->bytes_per_line) / std::ptrdiff_t(sizeof band_[0]);
  for (int top = box.top; top <= box.bottom; top += kBandRows) {
    const int rows = std::min(kBandRows, box.bottom + 1 - top);
    for (int row = 0; row < rows; ++row) {
      const PaletteColour* source = picture.Row(top + row);
      std::uint32_t* target = band_.data() + row * stride;
      for (int column = box.left; column <= box.right; ++column) {
        const unsigned long pixel = x.pixels[source[column] & kPaletteColourMask];
        if (direct)
          target[column] = static_cast<std::uint32_t>(pixel);
        else
          XPutPixel(x.image, column, row, pixel);
      }
    }
    XPutImage(x.display, x.window, x.gc, x.image, box.left, 0, x.drawnX + box.left, x.drawnY + top,
              static_cast<unsigned int>(box.right - box.left + 1), static_cast<unsigned int>(rows));
  }
}

void ForeignWindowPort::PresentScaled(const ConsoleScreen::Pixels& screen,
                                      const raster::PixelBox& box) {
  Connection& x = *connection_;
  const PictureArea area = FitPicture(x.drawnWidth, x.drawnHeight);
  if (sourceColumns_.size() != std::size_t(area.width)) {
    // Each output pixel shows the picture's pixel under its centre.
    sourceColumns_.resize(std::size_t(area.width));
    for (int column = 0; column < area.width; ++column)
      sourceColumns_[std::size_t(column)] =
          (2 * column + 1) * kConsoleScreenWidth / (2 * area.width);
  }
  // The output rows and columns that show the box's pixels.
  int first = 0;
  while (first < area.height && SourceRow(first, area.height) < box.top)
    ++first;
  int end = first;
  while (end < area.height && SourceRow(end, area.height) <= box.bottom)
    ++end;
  const auto columnsFrom = std::lower_bound(sourceColumns_.begin(), sourceColumns_.end(), box.left);
  const auto columnsTo = std::upper_bound(columnsFrom, sourceColumns_.end(), box.right);
  const int from = int(columnsFrom - sourceColumns_.begin());
  const int to = int(columnsTo - sourceColumns_.begin());
  if (from >= to)
    return;
  for (int top = first; top < end; top += kBandRows) {
    const int rows = std::min(kBandRows, end - top);
    PaintBand(screen, top, rows, from, to, area.height);
    XPutImage(x.display, x.window, x.gc, x.image, from, 0, x.drawnX + area.x + from,
              x.drawnY + area.y + top, static_cast<unsigned int>(to - from),
              static_cast<unsigned int>(rows));
  }
}

void ForeignWindowPort::PaintBand(const ConsoleScreen::Pixels& screen, int top, int rows, int from,
                                  int to, int outputHeight) {
  Connection& x = *connection_;
  const bool direct = x.image->bits_per_pixel == kBitsPerPixel32;
  const auto width = std::ptrdiff_t(x.image->bytes_per_line) / std::ptrdiff_t(sizeof band_[0]);
  for (int row = 0; row < rows; ++row) {
    const PaletteColour* source =
        screen.data() + std::ptrdiff_t(SourceRow(top + row, outputHeight)) * kConsoleScreenWidth;
    std::uint32_t* target = band_.data() + row * width;
    for (int column = from; column < to; ++column) {
      const unsigned long pixel =
          x.pixels[source[sourceColumns_[std::size_t(column)]] & kPaletteColourMask];
      if (direct)
        target[column] = static_cast<std::uint32_t>(pixel);
      else
        XPutPixel(x.image, column, row, pixel);
    }
  }
}

void ForeignWindowPort::PaintBorders() {
  Connection& x = *connection_;
  PictureArea area = FitPicture(x.drawnWidth, x.drawnHeight);
  area.x += x.drawnX;
  area.y += x.drawnY;
  XSetForeground(x.display, x.gc, x.pixels[0]);
  const auto fill = [&x](int left, int top, int width, int height) {
    if (width > 0 && height > 0) {
      XFillRectangle(x.display, x.window, x.gc, left, top, static_cast<unsigned int>(width),
                     static_cast<unsigned int>(height));
    }
  };
  fill(0, 0, x.width, area.y);
  fill(0, area.y + area.height, x.width, x.height - area.y - area.height);
  fill(0, area.y, area.x, area.height);
  fill(area.x + area.width, area.y, x.width - area.x - area.width, area.height);
}

}  // namespace

std::variant<std::unique_ptr<ConsoleMachine>, std::string> OpenForeignWindowConsole(
    std::optional<unsigned long> window, std::string_view program) {
  auto connection = std::make_unique<Connection>();
  if (!connection->CatchSignals())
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
  // A screensaver draws its pictures sharp.
  return std::make_unique<ConsoleMachine>(std::make_unique<ForeignWindowPort>(std::move(connection)),
                                          true);
}

}  // namespace volutrix
