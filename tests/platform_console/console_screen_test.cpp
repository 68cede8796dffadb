// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>

#include "raster/reference_line_painter.h"
#include "volutrix/platform/console/glyph_table.h"

namespace volutrix {
namespace {

int PaintedPixels(const ConsoleScreen& screen) {
  int painted = 0;
  for (const auto pixel : screen.pixels())
    painted += pixel != 0;
  return painted;
}

struct CornerCase {
  const char* name;
  float x, y;
  int pixelX, pixelY;
  friend void PrintTo(const CornerCase& row, std::ostream* out) { *out << row.name; }
};

class LogicalWindowPoint : public ::testing::TestWithParam<CornerCase> {};

// Points, and lines of no length, land where the logical window maps them.
TEST_P(LogicalWindowPoint, LandsOnItsPixel) {
  const auto& point = GetParam();
  for (const bool asLine : {false, true}) {
    ConsoleScreen screen;
    screen.SetLogicalWindow();
    if (asLine) {
      screen.DrawLine(point.x, point.y, point.x, point.y, 9);
    } else {
      screen.PlotPoint(point.x, point.y, 9);
    }
    EXPECT_EQ(screen.Pixel(point.pixelX, point.pixelY), 9) << (asLine ? "line" : "point");
    EXPECT_EQ(PaintedPixels(screen), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(ConsoleScreen, LogicalWindowPoint,
                         ::testing::Values(CornerCase{"Origin", 0, 0, 320, 240},
                                           CornerCase{"TopLeft", -320, 240, 0, 0},
                                           CornerCase{"TopRight", 320, 240, 639, 0},
                                           CornerCase{"BottomLeft", -320, -240, 0, 479},
                                           CornerCase{"BottomRight", 320, -240, 639, 479},
                                           CornerCase{"UpIsUp", 0, 100, 320, 140}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ConsoleScreen, LineIsSolidWithBothEndsIncluded) {
  ConsoleScreen screen;
  screen.DrawLine(10, 20, 17, 23, 4);
  EXPECT_EQ(PaintedPixels(screen), 8);  // one pixel per column along the longer axis
  EXPECT_EQ(screen.Pixel(10, 20), 4);
  EXPECT_EQ(screen.Pixel(17, 23), 4);
  screen.DrawLine(100, 100, 100, 50, 5);  // upward and vertical
  for (int y = 50; y <= 100; ++y)
    EXPECT_EQ(screen.Pixel(100, y), 5) << y;
}

// A line cut at the screen's edge paints exactly the on-screen pixels of the whole line. Its slope
// of 3/7 never meets a half, so the expected pixels are plain rounding.
TEST(ConsoleScreen, ClippedLinePaintsTheWholeLinesOnScreenPixels) {
  ConsoleScreen screen;
  screen.DrawLine(-210, -100, 840, 350, 12);
  int expected = 0;
  for (int x = 0; x < kConsoleScreenWidth; ++x) {
    const long y = std::lround(-100 + (x + 210) * 3.0 / 7.0);
    if (y < 0 || y >= kConsoleScreenHeight)
      continue;
    ++expected;
    EXPECT_EQ(screen.Pixel(x, int(y)), 12) << x;
  }
  EXPECT_EQ(PaintedPixels(screen), expected);
}

TEST(ConsoleScreen, LinesFarOffOrNotANumberAreHandledSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = 3e38f;
  ConsoleScreen screen;
  screen.DrawLine(-huge, 10, huge, 10, 2);  // crosses the whole screen along row 10
  for (int x = 0; x < kConsoleScreenWidth; ++x)
    EXPECT_EQ(screen.Pixel(x, 10), 2) << x;
  EXPECT_EQ(PaintedPixels(screen), kConsoleScreenWidth);

  ConsoleScreen untouched;
  untouched.DrawLine(-huge, -huge, -huge, huge, 2);  // all left of the screen
  untouched.DrawLine(700, 500, 5000, 9000, 2);
  untouched.DrawLine(nan, 0, 100, 100, 2);
  untouched.PlotPoint(nan, nan, 2);
  untouched.PlotPoint(huge, -huge, 2);
  untouched.PlotPoint(640, 10, 2);
  EXPECT_EQ(PaintedPixels(untouched), 0);
}

// Ends of a picture's lines of every kind: anywhere on and around the screen, on the middle
// between two pixels (where the exact mapping rounds halves to even) or a hair from it, on the
// screen's edges, far off and not a number.
float LogicalEnd(std::mt19937& random, float limit, float pixelsPerUnit) {
  const auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  switch (std::uniform_int_distribution<int>(0, 6)(random)) {
    case 0:
      return 0;
    case 1:
      return std::nextafter(0.0f, uniform(-1, 1));
    case 2: {
      // A middle between two pixels, a little off or as near as single precision can come.
      const int pixel = std::uniform_int_distribution<int>(0, int(2 * limit))(random);
      const float middle = (float(pixel) + 0.5f) / pixelsPerUnit - limit;
      return middle + uniform(-1e-3f, 1e-3f) * float(random() % 2);
    }
    case 3:
      return (random() % 2 ? 1.0f : -1.0f) * (limit + uniform(-1, 1));
    case 4:
      return uniform(-1e6f, 1e6f);
    case 5:
      return random() % 8 ? uniform(-limit, limit) : std::numeric_limits<float>::quiet_NaN();
    default:
      return uniform(-limit - 10, limit + 10);
  }
}

// In the logical window, every line paints exactly the pixels that the exact mapping of its ends
// (in doubles, with a division) gives the reference painter, and the changed box is theirs.
TEST(ConsoleScreen, LogicalLinesPaintTheExactMappingsPixels) {
  constexpr int kLines = 6000;
  constexpr float kShortest = 4;
  constexpr PaletteColour kColour = 11;
  std::mt19937 random(2027);
  ConsoleScreen screen;
  screen.SetLogicalWindow();
  int mismatches = 0;
  for (int n = 0; n < kLines && mismatches < 10; ++n) {
    float x1 = LogicalEnd(random, 320, 639.0f / 640), y1 = LogicalEnd(random, 240, 479.0f / 480);
    float x2 = LogicalEnd(random, 320, 639.0f / 640), y2 = LogicalEnd(random, 240, 479.0f / 480);
    if (n % 2 == 0) {  // most of a picture's segments are short
      x2 = x1 + std::uniform_real_distribution<float>(-kShortest, kShortest)(random);
      y2 = y1 + std::uniform_real_distribution<float>(-kShortest, kShortest)(random);
    }
    screen.Clear();
    screen.TakeChanged();
    screen.DrawLine(x1, y1, x2, y2, kColour);

    const auto pixelX = [](float x) { return (double(x) + 320) * 639 / 640; };
    const auto pixelY = [](float y) { return (240 - double(y)) * 479 / 480; };
    int expected = 0;
    bool same = true;
    raster::PixelBox expectedBox;
    raster::reference::PaintLine(pixelX(x1), pixelY(y1), pixelX(x2), pixelY(y2),
                                 kConsoleScreenWidth, kConsoleScreenHeight, [&](int x, int y) {
                                   ++expected;
                                   same = same && screen.Pixel(x, y) == kColour;
                                   expectedBox = raster::Union(expectedBox, {x, y, x, y});
                                 });
    same = same && PaintedPixels(screen) == expected && screen.TakeChanged() == expectedBox;
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << "line (" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2 << ")";
    }
  }
}

TEST(ConsoleScreen, PrintLinePaintsCellsAndMovesToTheNextRow) {
  ConsoleScreen screen;
  screen.MoveCursor(2, 3);
  screen.SetColour(14);
  screen.PrintLine("A");
  const Glyph& glyph = kGlyphs['A'];
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const bool set = (glyph[std::size_t(y)] >> (7 - x)) & 1;
      EXPECT_EQ(screen.Pixel(16 + x, 16 + y), set ? 14 : 0);
    }
  }
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ConsoleScreen, TextPastTheLastColumnIsCutAndTheLastRowStays) {
  ConsoleScreen screen;
  screen.MoveCursor(30, 79);
  screen.PrintLine("HHHH");
  EXPECT_EQ(screen.cursorRow(), 30);
  int painted = 0;
  for (int y = 0; y < kConsoleScreenHeight; ++y) {
    for (int x = 0; x < kConsoleScreenWidth; ++x) {
      if (screen.Pixel(x, y) == 0)
        continue;
      ++painted;
      EXPECT_GE(x, 78 * 8);
      EXPECT_GE(y, 29 * 16);
    }
  }
  EXPECT_GT(painted, 0);
  screen.MoveCursor(99, -5);  // held at the edges
  EXPECT_EQ(screen.cursorRow(), 30);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ConsoleScreen, ClearPaintsColourZeroAndHomesTheCursor) {
  ConsoleScreen screen;
  screen.SetLogicalWindow();
  screen.MoveCursor(5, 5);
  screen.DrawLine(-320, -240, 320, 240, 15);
  screen.Clear();
  EXPECT_EQ(PaintedPixels(screen), 0);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.PlotPoint(0, 0, 1);  // the logical window stays in force
  EXPECT_EQ(screen.Pixel(320, 240), 1);
}

// The table is made from the console font: every printable character has its own glyph, the space
// is blank, and the others are not.
TEST(GlyphTable, HoldsADistinctGlyphForEveryPrintableCharacter) {
  std::set<Glyph> seen;
  for (int code = 32; code <= 126; ++code) {
    const Glyph& glyph = kGlyphs[std::size_t(code)];
    int bits = 0;
    for (const auto row : glyph)
      bits += __builtin_popcount(row);
    if (code == ' ') {
      EXPECT_EQ(bits, 0);
    } else {
      EXPECT_GT(bits, 0) << char(code);
    }
    EXPECT_TRUE(seen.insert(glyph).second) << char(code) << " repeats an earlier glyph";
  }
}

}  // namespace
}  // namespace volutrix
