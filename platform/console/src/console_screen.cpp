// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "volutrix/platform/console/glyph_table.h"

namespace volutrix {

namespace {

constexpr PaletteColour kBackground = 0;
constexpr PaletteColour kDefaultTextColour = 15;
constexpr PaletteColour kColourMask = 0x0F;

// The logical window: x from -320 to 320 and y from -240 to 240, y up.
constexpr double kLogicalLeft = -320;
constexpr double kLogicalTop = 240;
constexpr double kLogicalWidth = 640;
constexpr double kLogicalHeight = 480;

// Lines are cut to this far around the screen before their ends are rounded, so that the integer
// walk never meets a coordinate it cannot hold; what lies beyond is off the screen anyway.
constexpr double kFarMargin = 4096;

// Liang-Barsky: cuts the segment p0-p1 to the box; false when nothing of it lies inside. A cut end
// is put exactly on the edge that cut it, so that even a line of huge coordinates keeps its place
// along that edge.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double left, double top,
               double right, double bottom) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  const double edges[4] = {left, right, top, bottom};
  double t0 = 0, t1 = 1;
  int edge0 = -1, edge1 = -1;
  for (int edge = 0; edge < 4; ++edge) {
    if (p[edge] == 0) {
      if (q[edge] < 0)
        return false;
      continue;
    }
    const double t = q[edge] / p[edge];
    if (p[edge] < 0 && t > t0) {
      t0 = t;
      edge0 = edge;
    } else if (p[edge] > 0 && t < t1) {
      t1 = t;
      edge1 = edge;
    }
    if (t0 > t1)
      return false;
  }
  const auto cut = [&](double t, int edge, double& x, double& y) {
    if (edge < 0)
      return;
    const bool onX = edge < 2;
    const double startX = x0, startY = y0;
    x = onX ? edges[edge] : startX + t * dx;
    y = onX ? startY + t * dy : edges[edge];
  };
  double newX0 = x0, newY0 = y0, newX1 = x1, newY1 = y1;
  cut(t0, edge0, newX0, newY0);
  cut(t1, edge1, newX1, newY1);
  x0 = newX0, y0 = newY0, x1 = newX1, y1 = newY1;
  return true;
}

// floor((2a + n) / 2n) for n > 0: a/n rounded to nearest, halves up.
std::int64_t RoundedQuotient(std::int64_t a, std::int64_t n) {
  const std::int64_t numerator = 2 * a + n, denominator = 2 * n;
  std::int64_t quotient = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0)
    --quotient;
  return quotient;
}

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
  changed_ = true;
}

void ConsoleScreen::SetColour(PaletteColour colour) {
  textColour_ = colour & kColourMask;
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
  return {(double(x) - kLogicalLeft) * (kScreenWidth - 1) / kLogicalWidth,
          (kLogicalTop - double(y)) * (kScreenHeight - 1) / kLogicalHeight};
}

void ConsoleScreen::PlotPoint(float x, float y, PaletteColour colour) {
  const PixelPoint p = ToPixels(x, y);
  // Checked before rounding, so that no huge or NaN coordinate reaches an integer.
  if (!(p.x >= -1 && p.x <= kScreenWidth && p.y >= -1 && p.y <= kScreenHeight))
    return;
  const long px = std::lrint(p.x), py = std::lrint(p.y);
  if (px < 0 || px >= kScreenWidth || py < 0 || py >= kScreenHeight)
    return;
  pixels_[Index(int(px), int(py))] = colour & kColourMask;
  changed_ = true;
}

void ConsoleScreen::DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) {
  PixelPoint from = ToPixels(x1, y1), to = ToPixels(x2, y2);
  // A NaN fails every comparison of the cut and so draws nothing.
  if (!ClipToBox(from.x, from.y, to.x, to.y, -kFarMargin, -kFarMargin,
                 kScreenWidth - 1 + kFarMargin, kScreenHeight - 1 + kFarMargin)) {
    return;
  }
  if (std::isnan(from.x + from.y + to.x + to.y))
    return;
  PaintIntegerLine(std::lrint(from.x), std::lrint(from.y), std::lrint(to.x), std::lrint(to.y),
                   colour & kColourMask);
}

// Walks the line along its longer axis, with the other coordinate rounded from the exact slope,
// over only the stretch that can lie on the screen: a line far off costs next to nothing, and a
// cut line paints exactly the pixels the whole line would.
void ConsoleScreen::PaintIntegerLine(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                     std::int64_t y1, PaletteColour colour) {
  const bool alongX = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  // In the walk's own terms: `major` steps by one, `minor` follows the slope.
  const std::int64_t major0 = alongX ? x0 : y0, minor0 = alongX ? y0 : x0;
  const std::int64_t majorDelta = alongX ? x1 - x0 : y1 - y0;
  const std::int64_t minorDelta = alongX ? y1 - y0 : x1 - x0;
  const std::int64_t majorLimit = alongX ? kScreenWidth : kScreenHeight;
  const std::int64_t minorLimit = alongX ? kScreenHeight : kScreenWidth;
  const std::int64_t steps = std::llabs(majorDelta);
  const std::int64_t direction = majorDelta < 0 ? -1 : 1;

  // Steps i whose major coordinate major0 + direction·i lies on the screen.
  std::int64_t first = direction > 0 ? -major0 : major0 - (majorLimit - 1);
  std::int64_t last = direction > 0 ? majorLimit - 1 - major0 : major0;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, steps);
  if (steps > 0 && minorDelta != 0) {
    // ... and whose minor coordinate can: one step of slack either side, checked per pixel below.
    double a = (-0.5 - double(minor0)) * double(steps) / double(minorDelta);
    double b = (double(minorLimit) - 0.5 - double(minor0)) * double(steps) / double(minorDelta);
    if (a > b)
      std::swap(a, b);
    first = std::max(first, std::int64_t(std::floor(a)) - 1);
    last = std::min(last, std::int64_t(std::ceil(b)) + 1);
  }
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t major = major0 + direction * i;
    const std::int64_t minor =
        steps == 0 ? minor0 : minor0 + RoundedQuotient(i * minorDelta, steps);
    if (minor < 0 || minor >= minorLimit)
      continue;
    const int x = int(alongX ? major : minor), y = int(alongX ? minor : major);
    pixels_[Index(x, y)] = colour;
    changed_ = true;
  }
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
  changed_ = true;
}

bool ConsoleScreen::TakeChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

}  // namespace volutrix
