// SPDX-License-Identifier: MIT
#pragma once

#include <array>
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
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) {
    const PixelPoint from = ToPixels(x1, y1), to = ToPixels(x2, y2);
    MarkChanged(raster::PaintLine(Grid(), from.x, from.y, to.x, to.y,
                                  PaletteColour(colour & kPaletteColourMask)));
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
