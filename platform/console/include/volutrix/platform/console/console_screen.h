// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "volutrix/geometry/colours.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/platform/console/logical_window.h"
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
  // cost: those on the screen with their ends clear of a pixel's edge need neither a division nor
  // a cut. All four coordinates are mapped, rounded and tested at once, before one branch.
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) {
    DrawLine(x1, y1, x2, y2, colour, NoMirror{});
  }
  // As DrawLine, and tells `mirror`, which shows the screen as it was, what the line changed: a
  // line between two pixels on the screen as mirror.WriteLine(pixels(), x0, y0, x1, y1, colour),
  // any other as mirror.Write(pixels(), box of what it painted).
  template <typename Mirror>
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour, Mirror&& mirror) {
    namespace window = logical_window;
    if (logicalWindow_) {
      const window::Ends ends =
          window::Round((window::Coordinates{x1, y1, x2, y2} + kOffsets) * kPixelsPerUnit);
      // An end on the middle between two pixels, or off the screen.
      const window::Ends stray =
          ((ends & window::kFractionMask) == 0) | (ends < 0) | (ends >= kScreenEnds);
      if (window::NoneSet(stray)) {
        const window::Ends pixels = window::Pixels(ends);
        DrawPixelLine(pixels[0], pixels[1], pixels[2], pixels[3], colour);
        mirror.WriteLine(pixels_, pixels[0], pixels[1], pixels[2], pixels[3],
                         PaletteColour(colour & kPaletteColourMask));
        return;
      }
    }
    mirror.Write(pixels_, DrawLineExactly(x1, y1, x2, y2, colour));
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

  PixelPoint ToPixels(float x, float y) const;
  // Gives back the box of what it painted.
  raster::PixelBox DrawLineExactly(float x1, float y1, float x2, float y2, PaletteColour colour);

  // The changed box is a real one or kNothingChanged, never another empty box, so that a line need
  // not ask whether it is the first.
  void DrawPixelLine(int x0, int y0, int x1, int y1, PaletteColour colour) {
    changed_ = {std::min({changed_.left, x0, x1}), std::min({changed_.top, y0, y1}),
                std::max({changed_.right, x0, x1}), std::max({changed_.bottom, y0, y1})};
    raster::PaintPixelLine(Grid(), kShortLines, x0, y0, x1, y1,
                           PaletteColour(colour & kPaletteColourMask));
  }
  raster::PixelGrid<PaletteColour> Grid() {
    return {pixels_.data(), kConsoleScreenWidth, kConsoleScreenHeight, kConsoleScreenWidth};
  }
  void PaintGlyph(int row, int column, unsigned char character);

  static constexpr float kPixelsPerUnitX = float((kConsoleScreenWidth - 1) / kConsoleLogicalWidth);
  static constexpr float kPixelsPerUnitY =
      float((kConsoleScreenHeight - 1) / kConsoleLogicalHeight);
  static constexpr logical_window::Coordinates kOffsets{
      logical_window::kLeftOffset, -logical_window::kTopOffset, logical_window::kLeftOffset,
      -logical_window::kTopOffset};
  static constexpr logical_window::Coordinates kPixelsPerUnit{kPixelsPerUnitX, -kPixelsPerUnitY,
                                                              kPixelsPerUnitX, -kPixelsPerUnitY};
  static constexpr logical_window::Ends kScreenEnds{
      kConsoleScreenWidth << logical_window::kFractionBits,
      kConsoleScreenHeight << logical_window::kFractionBits,
      kConsoleScreenWidth << logical_window::kFractionBits,
      kConsoleScreenHeight << logical_window::kFractionBits};
  static constexpr raster::ShortLineOffsets kShortLines =
      raster::ShortLineOffsetsFor(kConsoleScreenWidth);
  // What changed when nothing did: a box that the first painted box replaces under a plain
  // minimum and maximum.
  static constexpr raster::PixelBox kNothingChanged{
      std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
      std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};

  Pixels pixels_{};
  PaletteColour textColour_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool logicalWindow_ = false;
  raster::PixelBox changed_ = kNothingChanged;
};

}  // namespace volutrix
