// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_screen.h"

#include <algorithm>
#include <cmath>

#include "volutrix/platform/console/glyph_table.h"
#include "volutrix/raster/line_painter.h"

namespace volutrix {

namespace {

constexpr PaletteColour kBackground = 0;
constexpr PaletteColour kDefaultTextColour = 15;

}  // namespace

ConsoleScreen::ConsoleScreen() {
  Reset();
}

void ConsoleScreen::Reset() {
  Clear();
  textColour_ = kDefaultTextColour;
  logicalWindow_ = false;
}

void ConsoleScreen::Clear() {
  pixels_.fill(kBackground);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  MarkChanged({0, 0, kConsoleScreenWidth - 1, kConsoleScreenHeight - 1});
}

void ConsoleScreen::SetColour(PaletteColour colour) {
  textColour_ = colour & kPaletteColourMask;
}

void ConsoleScreen::MoveCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kTextRows);
  cursorColumn_ = std::clamp(column, 1, kTextColumns);
}

void ConsoleScreen::PrintLine(std::string_view text) {
  int column = cursorColumn_;
  for (const char character : text) {
    if (column > kTextColumns)
      break;
    PaintGlyph(cursorRow_, column++, static_cast<unsigned char>(character));
  }
  cursorRow_ = std::min(cursorRow_ + 1, kTextRows);
  cursorColumn_ = 1;
}

void ConsoleScreen::SetLogicalWindow() {
  logicalWindow_ = true;
}

ConsoleScreen::PixelPoint ConsoleScreen::ToPixels(float x, float y) const {
  if (!logicalWindow_)
    return {x, y};
  return {ConsolePixelX(x), ConsolePixelY(y)};
}

void ConsoleScreen::PlotPoint(float x, float y, PaletteColour colour) {
  const PixelPoint p = ToPixels(x, y);
  // Checked before rounding, so that no huge or NaN coordinate reaches an integer.
  if (!(p.x >= -1 && p.x <= kConsoleScreenWidth && p.y >= -1 && p.y <= kConsoleScreenHeight))
    return;
  const long px = std::lrint(p.x), py = std::lrint(p.y);
  if (px < 0 || px >= kConsoleScreenWidth || py < 0 || py >= kConsoleScreenHeight)
    return;
  pixels_[Index(int(px), int(py))] = colour & kPaletteColourMask;
  MarkChanged({int(px), int(py), int(px), int(py)});
}

raster::PixelBox ConsoleScreen::DrawLineExactly(float x1, float y1, float x2, float y2,
                                                PaletteColour colour) {
  const PixelPoint from = ToPixels(x1, y1), to = ToPixels(x2, y2);
  const raster::PixelBox painted = raster::PaintLine(Grid(), from.x, from.y, to.x, to.y,
                                                     PaletteColour(colour & kPaletteColourMask));
  MarkChanged(painted);
  return painted;
}

void ConsoleScreen::PaintGlyph(int row, int column, unsigned char character) {
  const Glyph& glyph = kGlyphs[character];
  const int left = (column - 1) * kGlyphWidth, top = (row - 1) * kGlyphHeight;
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const bool set = (glyph[static_cast<std::size_t>(y)] >> (kGlyphWidth - 1 - x)) & 1;
      pixels_[Index(left + x, top + y)] = set ? textColour_ : kBackground;
    }
  }
  MarkChanged({left, top, left + kGlyphWidth - 1, top + kGlyphHeight - 1});
}

raster::PixelBox ConsoleScreen::TakeChanged() {
  const raster::PixelBox changed = changed_;
  changed_ = kNothingChanged;
  return changed.Empty() ? raster::PixelBox{} : changed;
}

}  // namespace volutrix
