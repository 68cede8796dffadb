// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_screen.h"

#include <algorithm>
#include <cmath>

#include "volutrix/platform/console/glyph_table.h"
#include "volutrix/raster/line_painter.h"

namespace volutrix {

namespace {

// Keeps a picture of palette colours, a text cursor and a box of what changed. Clearing and
// printing write pixels and mark where; TakeChanged hands the box over and empties it, so a change
// is reported once.
constexpr PaletteColour kBackground = 0;
constexpr PaletteColour kDefaultTextColour = 15;

}  // namespace

ConsoleScreen::ConsoleScreen() {
  Reset();
}

void ConsoleScreen::Reset() {
  // Clear homes the cursor but leaves the text colour and the logical window, which are reset
  // here.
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
    // Text beyond the last column is dropped, not wrapped.
    if (column > kTextColumns)
      break;
    PaintGlyph(cursorRow_, column++, static_cast<unsigned char>(character));
  }
  // Nothing scrolls: on the last row the cursor stays, and the next line paints over this one.
  cursorRow_ = std::min(cursorRow_ + 1, kTextRows);
  cursorColumn_ = 1;
}

void ConsoleScreen::SetLogicalWindow() {
  logicalWindow_ = true;
}

void ConsoleScreen::PlotPoint(float x, float y, PaletteColour colour) {
  DrawLine(x, y, x, y, colour);
}

void ConsoleScreen::PaintGlyph(int row, int column, unsigned char character) {
  const Glyph& glyph = kGlyphs[character];
  const int left = (column - 1) * kGlyphWidth, top = (row - 1) * kGlyphHeight;
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      // The leftmost pixel is bit kGlyphWidth - 1 of its row. Clear bits paint the background, so
      // a glyph replaces what was under it.
      const bool set = (glyph[static_cast<std::size_t>(y)] >> (kGlyphWidth - 1 - x)) & 1;
      pixels_[Index(left + x, top + y)] = set ? textColour_ : kBackground;
    }
  }
  MarkChanged({left, top, left + kGlyphWidth - 1, top + kGlyphHeight - 1});
}

raster::PixelBox ConsoleScreen::TakeChanged() {
  const raster::PixelBox changed = changed_;
  changed_ = {};
  return changed;
}

}  // namespace volutrix
