// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/sharp_picture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace volutrix {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The 640x480 frame scaled to the output's height: 1440 wide, from column 240 to 1679.
constexpr int kFrameLeft = 240;
constexpr int kFrameRight = 1679;

// The painted pixels of each row, by row.
std::set<std::pair<int, int>> Painted(const SharpPicture& picture) {
  std::set<std::pair<int, int>> painted;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.Pixel(x, y) != 0)
        painted.insert({y, x});
    }
  }
  return painted;
}

struct LineCase {
  const char* name;
  float x1, y1, x2, y2;
  int rows;
  friend void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }
};

class SharpLine : public ::testing::TestWithParam<LineCase> {};

// However steep, a line is one output pixel wide: a line at least as tall as it is wide paints
// one pixel in each row it crosses, and no more.
TEST_P(SharpLine, IsOneOutputPixelWide) {
  SharpPicture picture;
  picture.Resize(kWidth, kHeight);
  const auto& line = GetParam();
  picture.DrawLine(line.x1, line.y1, line.x2, line.y2, 12);
  const auto painted = Painted(picture);
  std::set<int> rows;
  for (const auto& [y, x] : painted)
    rows.insert(y);
  EXPECT_EQ(int(painted.size()), line.rows);
  EXPECT_EQ(int(rows.size()), line.rows);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(*rows.rbegin() - *rows.begin() + 1, line.rows);
}

INSTANTIATE_TEST_SUITE_P(Lines, SharpLine,
                         ::testing::Values(
                             // 240 logical units are 539.5 output pixels: the ends land on rows 0
                             // and 1079 (halves to even), so the line paints every row once.
                             LineCase{"Vertical", 0, -240, 0, 240, kHeight},
                             LineCase{"Diagonal", -100, -100, 100, 100, 450},
                             LineCase{"Steep", 10, -200, 30, 200, 900}),
                         [](const auto& row) { return std::string(row.param.name); });

// The arms that run past the 640x480 frame go on to the output's edges, in the output's middle.
TEST(SharpPicture, LinesRunPastTheFrameToTheEdges) {
  SharpPicture picture;
  picture.Resize(kWidth, kHeight);
  picture.DrawLine(-500, 0, 500, 0, 3);
  const auto painted = Painted(picture);
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.begin()->first, kHeight / 2);
  EXPECT_EQ(painted.rbegin()->first, kHeight / 2);
  EXPECT_EQ(painted.begin()->second, 0);
  EXPECT_EQ(painted.rbegin()->second, kWidth - 1);
  EXPECT_LT(painted.begin()->second, kFrameLeft);
  EXPECT_GT(painted.rbegin()->second, kFrameRight);
}

// A new output size draws the picture since the last clearing anew, at the new scale; a clearing
// forgets it.
TEST(SharpPicture, ResizeRedrawsThePictureAndClearingForgetsIt) {
  SharpPicture picture;
  picture.Resize(kWidth, kHeight);
  picture.DrawLine(0, 0, 100, 0, 5);
  picture.Resize(kWidth / 2, kHeight / 2);
  EXPECT_EQ(picture.Pixel(kWidth / 4, kHeight / 4), 5);
  EXPECT_EQ(Painted(picture).size(), 113u);  // 100 units of 539/240 output pixels, both ends
  picture.Clear();
  picture.Resize(kWidth, kHeight);
  EXPECT_TRUE(Painted(picture).empty());
}

// What changed goes to the output once: all of it after a resize, then each line's box, then
// nothing; a clearing is told apart, since the output paints itself black faster than it is sent
// the black pixels.
TEST(SharpPicture, TellsWhatChangedOnce) {
  SharpPicture picture;
  picture.Resize(kWidth, kHeight);
  EXPECT_EQ(picture.TakeChanged(), (raster::PixelBox{0, 0, kWidth - 1, kHeight - 1}));
  picture.DrawLine(0, 0, 0, 10, 7);
  const raster::PixelBox line = picture.TakeChanged();
  EXPECT_EQ(line.left, line.right);
  EXPECT_EQ(line.bottom - line.top + 1, 24);
  EXPECT_TRUE(picture.TakeChanged().Empty());
  EXPECT_FALSE(picture.TakeCleared());
  picture.DrawLine(0, 0, 0, 10, 7);
  picture.Clear();
  EXPECT_TRUE(picture.Changed());
  EXPECT_TRUE(picture.TakeCleared());
  EXPECT_FALSE(picture.TakeCleared());
  EXPECT_TRUE(picture.TakeChanged().Empty());
}

}  // namespace
}  // namespace volutrix
