// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/foreign_window_console_services.h"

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
#include "volutrix/platform/console/local_clock.h"
#include "volutrix/platform/console/output_bound.h"
#include "volutrix/platform/console/picture_fit.h"
#include "volutrix/platform/console/wait_timeout.h"

namespace volutrix {

namespace {

// X colours have 16 bits a channel: 0xAB becomes 0xABAB.
constexpr unsigned short kChannelTo16Bits = 257;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr std::uint32_t kChannelMask = 0xFF;

// While drawing, the window's events and the signals are looked at this often: an end is noticed
// at once as far as anyone can tell, and a key poll stays cheap.
constexpr auto kEventInterval = std::chrono::milliseconds(1);
// A changed picture reaches the window at most this often while it is being drawn.
constexpr auto kRefreshInterval = std::chrono::microseconds(1'000'000 / 60);
constexpr double kLongestWaitSeconds = 86400;
// Output rows sent to the display in one request.
constexpr int kBandRows = 64;
constexpr int kBitsPerPixel32 = 32;

// Signal handlers and Xlib's error handlers are process-wide, so what they learn lives here; the
// one set of services that installs them is its only reader.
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

}  // namespace

// Everything of Xlib's that the services hold, released in the reverse order of its making.
struct ForeignWindowConsoleServices::Connection {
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
      // The pixels belong to the services' band, not to the image.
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

std::variant<std::unique_ptr<ForeignWindowConsoleServices>, std::string>
ForeignWindowConsoleServices::Open(std::optional<unsigned long> window, std::string_view program) {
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
  return std::make_unique<ForeignWindowConsoleServices>(std::move(connection));
}

ForeignWindowConsoleServices::ForeignWindowConsoleServices(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {
  connection_->FindDrawnArea();
  connection_->MakeImage(connection_->drawnWidth, band_);
  canvas_.sharp().Resize(connection_->drawnWidth, connection_->drawnHeight);
}

ForeignWindowConsoleServices::~ForeignWindowConsoleServices() = default;

void ForeignWindowConsoleServices::SetGraphicsMode() {
  canvas_.Reset();
  shown_ = true;
  wholePictureStale_ = true;
  PaintBorders();
  Present();
}

std::string ForeignWindowConsoleServices::PollKey() {
  const auto now = Clock::now();
  if (now - lastEvents_ >= kEventInterval)
    HandleEvents();
  if (now - lastPresent_ >= kRefreshInterval)
    PresentIfChanged();
  // The window's owner has the keyboard.
  return {};
}

double ForeignWindowConsoleServices::ClockSeconds() {
  return LocalSecondsSinceMidnight();
}

void ForeignWindowConsoleServices::PauseSeconds(int seconds) {
  PresentIfChanged();
  // No key ever comes, so a pause for a key press lasts until the program is ended.
  const auto deadline =
      seconds == 0 ? Clock::time_point::max() : Clock::now() + std::chrono::seconds(seconds);
  if (seconds >= 0)
    WaitUntil(deadline);
}

void ForeignWindowConsoleServices::WaitSeconds(double seconds) {
  PresentIfChanged();
  // Also refuses NaN; a day is more than any caller asks for and keeps the deadline in range.
  if (!(seconds > 0))
    return;
  const auto length = std::chrono::duration<double>(std::min(seconds, kLongestWaitSeconds));
  WaitUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(length));
}

void ForeignWindowConsoleServices::PlayTune(std::string_view tune) {
  WaitSeconds(TuneSeconds(ParseTune(tune, tuneSettings_)));
}

void ForeignWindowConsoleServices::EndProgram() {
  connection_.reset();
  throw ProgramEnd{0};
}

void ForeignWindowConsoleServices::HandleEvents() {
  lastEvents_ = Clock::now();
  if (endRequested != 0)
    EndProgram();
  Display* display = connection_->display;
  bool repaint = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case DestroyNotify:
        if (event.xdestroywindow.window == connection_->window)
          EndProgram();
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == connection_->window) {
          // A move matters too, to a window larger than is drawn: its part on the screen moves.
          connection_->width = event.xconfigure.width;
          connection_->height = event.xconfigure.height;
          if (connection_->FindDrawnArea()) {
            connection_->MakeImage(connection_->drawnWidth, band_);
            canvas_.sharp().Resize(connection_->drawnWidth, connection_->drawnHeight);
            repaint = true;
          }
        }
        break;
      case Expose:
        repaint = repaint || event.xexpose.count == 0;
        break;
      default:
        break;
    }
  }
  if (windowLost != 0)
    EndProgram();
  if (repaint) {
    wholePictureStale_ = true;
    if (canvas_.showsSharp()) {
      // All of it goes, so what changed meanwhile needs no sending of its own.
      canvas_.sharp().TakeCleared();
      canvas_.sharp().TakeChanged();
      PresentSharp({0, 0, connection_->drawnWidth - 1, connection_->drawnHeight - 1});
      XFlush(display);
    } else {
      PaintBorders();
      Present();
    }
  }
}

void ForeignWindowConsoleServices::WaitUntil(Clock::time_point deadline) {
  for (;;) {
    HandleEvents();
    XFlush(connection_->display);
    const auto now = Clock::now();
    if (now >= deadline)
      return;
    const int timeout = WaitTimeoutMilliseconds(deadline, now);
    std::array<pollfd, 2> watched = {
        pollfd{ConnectionNumber(connection_->display), POLLIN, 0},
        pollfd{connection_->wake[0], POLLIN, 0},
    };
    if (poll(watched.data(), watched.size(), timeout) > 0 && (watched[1].revents & POLLIN) != 0) {
      char drained = 0;
      while (read(connection_->wake[0], &drained, 1) > 0) {
      }
    }
  }
}

void ForeignWindowConsoleServices::PresentIfChanged() {
  if (canvas_.TakeChanged())
    Present();
}

void ForeignWindowConsoleServices::Present() {
  lastPresent_ = Clock::now();
  if (!shown_ || connection_->image == nullptr)
    return;
  if (canvas_.showsSharp()) {
    // The display paints a cleared window black itself, which costs far less than sending it
    // every pixel.
    if (canvas_.sharp().TakeCleared()) {
      Connection& x = *connection_;
      XSetForeground(x.display, x.gc, x.pixels[0]);
      XFillRectangle(x.display, x.window, x.gc, 0, 0, static_cast<unsigned int>(x.width),
                     static_cast<unsigned int>(x.height));
    }
    PresentSharp(canvas_.sharp().TakeChanged());
  } else {
    PresentScaled();
  }
  XFlush(connection_->display);
}

void ForeignWindowConsoleServices::PresentSharp(const raster::PixelBox& box) {
  Connection& x = *connection_;
  if (box.Empty())
    return;
  const bool direct = x.image->bits_per_pixel == kBitsPerPixel32;
  const auto stride = std::ptrdiff_t(x.image->bytes_per_line) / std::ptrdiff_t(sizeof band_[0]);
  for (int top = box.top; top <= box.bottom; top += kBandRows) {
    const int rows = std::min(kBandRows, box.bottom + 1 - top);
    for (int row = 0; row < rows; ++row) {
      const PaletteColour* source = canvas_.sharp().Row(top + row);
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

void ForeignWindowConsoleServices::PresentScaled() {
  Connection& x = *connection_;
  const PictureArea area = FitPicture(x.drawnWidth, x.drawnHeight);
  if (sourceColumns_.size() != std::size_t(area.width)) {
    // Each output pixel shows the picture's pixel under its centre.
    sourceColumns_.resize(std::size_t(area.width));
    for (int column = 0; column < area.width; ++column)
      sourceColumns_[std::size_t(column)] =
          (2 * column + 1) * kConsoleScreenWidth / (2 * area.width);
  }
  const auto& pixels = canvas_.screen().pixels();
  for (int top = 0; top < area.height; top += kBandRows) {
    const int rows = std::min(kBandRows, area.height - top);
    // Only the columns of the band's rows that changed since the window last got them are sent.
    int first = kConsoleScreenWidth, last = -1;
    for (int row = top; row < top + rows; ++row) {
      const int sourceRow = SourceRow(row, area.height);
      const auto begin = std::ptrdiff_t(sourceRow) * kConsoleScreenWidth;
      const auto* now = pixels.data() + begin;
      const auto* sent = presented_.data() + begin;
      if (!wholePictureStale_ && std::equal(now, now + kConsoleScreenWidth, sent))
        continue;
      int left = 0, right = kConsoleScreenWidth - 1;
      if (!wholePictureStale_) {
        while (now[left] == sent[left])
          ++left;
        while (now[right] == sent[right])
          --right;
      }
      first = std::min(first, left);
      last = std::max(last, right);
    }
    if (last < 0)
      continue;
    const auto columnsFrom = std::lower_bound(sourceColumns_.begin(), sourceColumns_.end(), first);
    const auto columnsTo = std::upper_bound(columnsFrom, sourceColumns_.end(), last);
    const int from = int(columnsFrom - sourceColumns_.begin());
    const int to = int(columnsTo - sourceColumns_.begin());
    if (from < to) {
      PaintBand(top, rows, from, to, area.height);
      XPutImage(x.display, x.window, x.gc, x.image, from, 0, x.drawnX + area.x + from,
                x.drawnY + area.y + top, static_cast<unsigned int>(to - from),
                static_cast<unsigned int>(rows));
    }
  }
  // The band's rows that map to a changed picture row were all sent above.
  presented_ = pixels;
  wholePictureStale_ = false;
}

int ForeignWindowConsoleServices::SourceRow(int outputRow, int outputHeight) {
  return (2 * outputRow + 1) * kConsoleScreenHeight / (2 * outputHeight);
}

void ForeignWindowConsoleServices::PaintBand(int top, int rows, int from, int to,
                                             int outputHeight) {
  Connection& x = *connection_;
  const bool direct = x.image->bits_per_pixel == kBitsPerPixel32;
  const auto& pixels = canvas_.screen().pixels();
  const auto width = std::ptrdiff_t(x.image->bytes_per_line) / std::ptrdiff_t(sizeof band_[0]);
  for (int row = 0; row < rows; ++row) {
    const PaletteColour* source =
        pixels.data() + std::ptrdiff_t(SourceRow(top + row, outputHeight)) * kConsoleScreenWidth;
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

void ForeignWindowConsoleServices::PaintBorders() {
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

}  // namespace volutrix
