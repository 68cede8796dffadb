// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/foreign_window_port.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "volutrix/platform/console/console_port.h"
#include "volutrix/platform/console/picture_fit.h"
#include "volutrix/platform/console/x_window_connection.h"

namespace volutrix {

namespace {

// A changed picture reaches the window at most this often while it is being drawn.
constexpr auto kRefreshInterval = std::chrono::microseconds(1'000'000 / 60);

// The window's events and pixels, for the console machine.
class ForeignWindowPort final : public ConsolePort {
 public:
  explicit ForeignWindowPort(std::unique_ptr<XWindowConnection> connection);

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

  std::unique_ptr<XWindowConnection> connection_;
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

ForeignWindowPort::ForeignWindowPort(std::unique_ptr<XWindowConnection> connection)
    : connection_(std::move(connection)) {
  connection_->FindDrawnArea();
  connection_->MakeImage(connection_->drawnWidth, band_);
}

void ForeignWindowPort::TakeEvents(int timeoutMilliseconds, PortEvents& events) {
  Display* display = connection_->display;
  if (timeoutMilliseconds > 0 && !connection_->EndRequested() && XPending(display) == 0) {
    std::array<pollfd, 2> watched = {
        pollfd{ConnectionNumber(display), POLLIN, 0},
        pollfd{connection_->signals.Descriptor(), POLLIN, 0},
    };
    poll(watched.data(), watched.size(), timeoutMilliseconds);
  }
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Record(event, events);
  }
  if (connection_->EndRequested() || XWindowConnection::WindowLost())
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
  XWindowConnection& x = *connection_;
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
                  change.whole
                      ? raster::PixelBox{0, 0, kConsoleScreenWidth - 1, kConsoleScreenHeight - 1}
                      : change.box);
  }
  XFlush(x.display);
}

void ForeignWindowPort::PresentSharp(const SharpPicture& picture, const raster::PixelBox& box) {
  XWindowConnection& x = *connection_;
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
  XWindowConnection& x = *connection_;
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
  XWindowConnection& x = *connection_;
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
  XWindowConnection& x = *connection_;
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
  auto opened = XWindowConnection::Open(window, program);
  if (auto* reason = std::get_if<std::string>(&opened))
    return std::move(*reason);
  // A screensaver draws its pictures sharp.
  return std::make_unique<ConsoleMachine>(
      std::make_unique<ForeignWindowPort>(
          std::move(std::get<std::unique_ptr<XWindowConnection>>(opened))),
      true);
}

}  // namespace volutrix
