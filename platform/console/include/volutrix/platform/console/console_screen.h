// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "volutrix/geometry/colours.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/raster/line_painter.h"
#include "volutrix/raster/pixel_grid.h"

namespace volutrix {

inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;

// The console's picture in memory: 640x480 palette indices, the text cursor and colour, and the
// coordinates in force. Everything the display shows is painted here first; the backend only
// copies it to the screen.
class ConsoleScreen {
 public:
  using Pixels = std::array<PaletteColour, std::size_t{kConsoleScreenWidth} * kConsoleScreenHeight>;

  ConsoleScreen();

  // Back to the state of a freshly set mode: cleared, pixel coordinates, cursor at 1,1, white text.
  void Reset();
  void Clear();
  void SetColour(PaletteColour colour);
  void MoveCursor(int row, int column);
  void PrintLine(std::string_view text);
  void SetLogicalWindow();
  void PlotPoint(float x, float y, PaletteColour colour);
  // Inline for a picture's segments, a few pixels each, where a call would be a good part of the
  // cost.
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) {
    DrawLine(x1, y1, x2, y2, colour, NoMirror{});
  }
  // As DrawLine, and tells `mirror`, which shows the screen as it was, what the line changed: a
  // line between two pixels on the screen as mirror.WriteLine(pixels(), x0, y0, x1, y1, colour),
  // any other as mirror.Write(pixels(), box of what it painted).
  template <typename Mirror>
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour, Mirror&& mirror) {
    const PixelPoint from = ToPixels(x1, y1), to = ToPixels(x2, y2);
    const auto ink = PaletteColour(colour & kPaletteColourMask);
    if (const std::optional<raster::PixelLine> line = raster::PixelLineOnGrid(
            from.x, from.y, to.x, to.y, kConsoleScreenWidth, kConsoleScreenHeight)) {
      raster::PaintPixelLine(Grid(), *line, ink);
      MarkChanged(raster::BoxOf(*line));
      mirror.WriteLine(pixels_, line->x0, line->y0, line->x1, line->y1, ink);
      return;
    }
    const raster::PixelBox painted = raster::PaintLine(Grid(), from.x, from.y, to.x, to.y, ink);
    MarkChanged(painted);
    mirror.Write(pixels_, painted);
  }

  const Pixels& pixels() const { return pixels_; }
  PaletteColour Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }

  // The box of what was painted since the last call, empty when nothing was: the backend brings
  // only that part of the picture to the screen.
  raster::PixelBox TakeChanged();

 private:
  struct PixelPoint {
    double x;
    double y;
  };

  void MarkChanged(const raster::PixelBox& box) { changed_ = raster::Union(changed_, box); }
  static std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kConsoleScreenWidth + static_cast<std::size_t>(x);
  }
  // What DrawLine tells when nothing else shows the screen.
  struct NoMirror {
    void WriteLine(const Pixels&, int, int, int, int, PaletteColour) {}
    void Write(const Pixels&, const raster::PixelBox&) {}
  };

  PixelPoint ToPixels(float x, float y) const {
    if (!logicalWindow_)
      return {x, y};
    return {ConsolePixelX(x), ConsolePixelY(y)};
  }
  raster::PixelGrid<PaletteColour> Grid() {
    return {pixels_.data(), kConsoleScreenWidth, kConsoleScreenHeight, kConsoleScreenWidth};
  }
  void PaintGlyph(int row, int column, unsigned char character);

  Pixels pixels_{};
  PaletteColour textColour_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool logicalWindow_ = false;
  raster::PixelBox changed_;
};

}  // namespace volutrix
