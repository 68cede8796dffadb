// SPDX-License-Identifier: MIT
#include "twips.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

namespace volutrix::platform {
namespace {

// Checks the conversion between twips and pixels at several screen densities. The fixture builds
// one converter per density, and both tests run on it: one checks single lengths there and back,
// the other a row of touching ranges.
struct DensityCase {
  const char* name;
  double dotsPerInchX, dotsPerInchY;
  friend void PrintTo(const DensityCase& c, std::ostream* os) { *os << c.name; }
};

class TwipsAtDensity : public ::testing::TestWithParam<DensityCase> {
 protected:
  Twips twips{GetParam().dotsPerInchX, GetParam().dotsPerInchY};
};

TEST_P(TwipsAtDensity, AnInchIsTheScreensDotsPerInchOnEachAxis) {
  const DensityCase& c = GetParam();
  EXPECT_DOUBLE_EQ(twips.ToPixelsX(Twips::kPerInch), c.dotsPerInchX);
  EXPECT_DOUBLE_EQ(twips.ToPixelsY(Twips::kPerInch), c.dotsPerInchY);
  EXPECT_DOUBLE_EQ(twips.FromPixelsX(c.dotsPerInchX), Twips::kPerInch);
  EXPECT_DOUBLE_EQ(twips.FromPixelsY(c.dotsPerInchY), Twips::kPerInch);
  // At 96 dots per inch 4368 twips are 291.2 pixels; 291 would give back only 4365 twips, so the
  // cover must be at least 292.
  EXPECT_GE(twips.FromPixelsX(twips.CoveringPixelsX(4368)), 4368);
  EXPECT_GE(twips.FromPixelsY(twips.CoveringPixelsY(2500)), 2500);
}

TEST_P(TwipsAtDensity, ControlsSideBySideInTwipsShareTheirPixelEdges) {
  // The bottom bar's controls, from the left: each starts where the one before it ends.
  constexpr std::array<double, 4> kWidths = {972, 1212, 1212, 972};
  int expectedStart = 0;
  double left = 0;
  for (const double width : kWidths) {
    // Edges are rounded, not widths: at 96 dots the starts are 0, 65, 146 and 226 and the end 291,
    // while widths rounded singly would add up to 292.
    const PixelRange across = twips.NearestRangeX(left, width);
    EXPECT_EQ(across.start, expectedStart) << "at " << left << " twips";
    EXPECT_EQ(across.start, std::lround(twips.ToPixelsX(left)));
    expectedStart = across.start + across.length;
    left += width;
  }
  EXPECT_EQ(expectedStart, std::lround(twips.ToPixelsX(left)));
  const PixelRange down = twips.NearestRangeY(0, 372);
  EXPECT_EQ(down.start, 0);
  EXPECT_EQ(down.length, std::lround(twips.ToPixelsY(372)));
}

// The last two rows differ between the axes, so a mix-up of X and Y fails there.
INSTANTIATE_TEST_SUITE_P(
    Screens, TwipsAtDensity,
    ::testing::Values(DensityCase{"Scale1", 96, 96}, DensityCase{"Scale1_25", 120, 120},
                      DensityCase{"Scale1_5", 144, 144}, DensityCase{"Scale2", 192, 192},
                      DensityCase{"WiderDotsThanTall", 96, 120}, DensityCase{"Uneven", 72, 110}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix::platform
