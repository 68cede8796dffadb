// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_toolkit.h"
#include "volutrix/window/form1.h"

namespace volutrix::window {
namespace {

using ::testing::ElementsAre;
using testing::FakeToolkit;
using ::testing::Pair;

// Checks how the form is built, what loading sets and how a resize turns the window's size into
// slider positions, a centre and a radius. The fake toolkit calls the form's handlers as a real
// one would, so a size correction made by the form brings on another resize run. The tests use the
// recorded corrections, resizes and clears to tell runs that only correct the size from the one
// that lays out.
constexpr double kFrameWidth = FakeToolkit::kFrameWidth;
constexpr double kFrameHeight = FakeToolkit::kFrameHeight;
// The bar covers the bottom of the client area, so this height is taken off before the vertical
// centre and the radius are worked out.
constexpr double kBarHeight = 372;

class Form1Layout : public ::testing::Test {
 protected:
  Form1Layout() : form(toolkit) {
    toolkit.Form().Load();
    toolkit.Form().Show();
  }

  FakeToolkit toolkit;
  Form1 form;
};

// Uses no fixture, because the fixture loads and shows the window and the values before loading
// would be lost.
TEST(Form1Creation, DesignAndStateBeforeLoad) {
  FakeToolkit toolkit;
  Form1 form(toolkit);
  const auto& design = toolkit.Form().design;
  EXPECT_EQ(design.caption, "Spiralen - draaiend en fractaal");
  EXPECT_EQ(design.background, (RgbColour{0, 0, 0}));
  EXPECT_EQ(design.left, 3975);
  EXPECT_EQ(design.top, 2550);
  EXPECT_EQ(design.clientWidth, 5895);
  EXPECT_EQ(design.clientHeight, 5340);

  EXPECT_EQ(form.Command1.Caption(), "> Menu");
  EXPECT_FALSE(form.Command1.Enabled());
  EXPECT_EQ(form.Command2.Caption(), "&End");
  EXPECT_TRUE(form.Command2.Enabled());
  EXPECT_EQ(form.HScroll1.Minimum(), 1);
  EXPECT_EQ(form.HScroll1.Maximum(), 5);
  EXPECT_EQ(form.HScroll1.Value(), 1);
  EXPECT_EQ(form.HScroll2.Minimum(), 1);
  EXPECT_EQ(form.HScroll2.Maximum(), 12);
  EXPECT_EQ(form.HScroll2.Value(), 3);
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_EQ(form.Timer1.Interval(), 1);

  // Nothing is set before the window loads.
  EXPECT_EQ(form.Pi, 0);
  EXPECT_EQ(form.Branching, 0);
  EXPECT_EQ(form.Resolution, 0);
  EXPECT_EQ(form.BaseRadius, 0);
  EXPECT_EQ(form.DrawMode, DrawMode::Rotating);
  EXPECT_EQ(form.StopRequested, 0);
}

TEST(Form1Creation, LoadTakesPiAndTheSliders) {
  FakeToolkit toolkit;
  Form1 form(toolkit);
  // Starts from a value other than 0, so that the check below proves that loading resets it.
  form.Phase = 1;
  toolkit.Form().Load();
  EXPECT_EQ(form.Pi, 4 * std::atan(1.0));
  EXPECT_EQ(form.Branching, 1);
  EXPECT_EQ(form.Resolution, 270);
  EXPECT_EQ(form.Phase, 0);
  // Loading draws nothing and asks for no size.
  EXPECT_EQ(toolkit.Form().resizes, 0);
  EXPECT_EQ(toolkit.Form().clears, 0);
}

TEST_F(Form1Layout, FirstSizingLaysOutTheBarAndTheCentre) {
  EXPECT_EQ(form.Picture1.Height(), kBarHeight);
  EXPECT_EQ(form.Command1.Left(), 0);
  EXPECT_EQ(form.HScroll1.Left(), 972);
  EXPECT_EQ(form.HScroll2.Left(), 2184);
  EXPECT_EQ(form.Command2.Left(), 3396);
  EXPECT_EQ(form.CentreX, 5895 * 0.5);
  EXPECT_EQ(form.CentreY, (5340 - kBarHeight) * 0.5);
  // Half the drawing height is (5340 − 372) / 2 = 2484, less than half the width, 2947.5, so the
  // height decides: 0.95 × 2484 = 2359.8.
  EXPECT_EQ(form.BaseRadius, (5340 - kBarHeight) * 0.5 * 0.95);
  EXPECT_EQ(toolkit.Form().clears, 1);
  EXPECT_TRUE(toolkit.Form().outerSizesSet.empty());
  // Nothing starts before the Teken menu was opened.
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_TRUE(toolkit.Form().lines.empty());
}

struct SnapCase {
  const char* name;
  double outerWidth, outerHeight;
  // The full outer size after each correction, in order; empty when the size already passes.
  std::vector<std::pair<double, double>> expectedCorrections;
  friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
};

class Form1Snap : public Form1Layout, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Form1Snap, EachRunEnforcesOneMinimumAndTheLastLaysOut) {
  const SnapCase& c = GetParam();
  toolkit.Form().UserResize(c.outerWidth, c.outerHeight);
  EXPECT_EQ(toolkit.Form().outerSizesSet, c.expectedCorrections);
  // The minimums apply to the outer size, while the centre is computed from the client area, hence
  // the frame is subtracted only after the maximum is taken.
  const double finalWidth = std::max(c.outerWidth, 4368.0) - kFrameWidth;
  const double finalHeight = std::max(c.outerHeight, 2500.0) - kFrameHeight;
  EXPECT_EQ(form.CentreX, finalWidth * 0.5);
  EXPECT_EQ(form.CentreY, (finalHeight - kBarHeight) * 0.5);
}

// BothAtOnce shows the order: the width is corrected first with the height still 100, and the run
// this causes then corrects the height. A size equal to the minimums counts as large enough.
INSTANTIATE_TEST_SUITE_P(Sizes, Form1Snap,
                         ::testing::Values(SnapCase{"TooNarrow", 3000, 4000, {{4368, 4000}}},
                                           SnapCase{"TooLow", 6000, 1000, {{6000, 2500}}},
                                           SnapCase{
                                               "BothAtOnce", 100, 100, {{4368, 100}, {4368, 2500}}},
                                           SnapCase{"ExactlyAtTheMinimums", 4368, 2500, {}},
                                           SnapCase{"Large", 60000, 40000, {}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Form1Layout, TooNarrowThenTooLowInALaterResize) {
  toolkit.Form().UserResize(4000, 6000);
  // The second pair keeps the user's new width of 6000: the earlier correction to 4368 leaves
  // nothing behind.
  toolkit.Form().UserResize(6000, 2000);
  EXPECT_THAT(toolkit.Form().outerSizesSet, ElementsAre(Pair(4368, 6000), Pair(6000, 2500)));
}

TEST_F(Form1Layout, OnlyTheRunThatPassesBothMinimumsClears) {
  const int resizes = toolkit.Form().resizes;
  const int clears = toolkit.Form().clears;
  toolkit.Form().UserResize(100, 100);
  // Three runs: one corrects the width, one the height, and the last finds both large enough and
  // lays out.
  EXPECT_EQ(toolkit.Form().resizes, resizes + 3);
  EXPECT_EQ(toolkit.Form().clears, clears + 1);
}

struct RadiusCase {
  const char* name;
  double clientWidth, clientHeight;
  double expectedBaseRadius;
  friend void PrintTo(const RadiusCase& c, std::ostream* os) { *os << c.name; }
};

class Form1Radius : public Form1Layout, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(Form1Radius, TheSmallerHalfSizeOfTheDrawingAreaGivesTheRadius) {
  const RadiusCase& c = GetParam();
  // The cases give client sizes, so the frame is added to get the outer size that UserResize
  // takes.
  toolkit.Form().UserResize(c.clientWidth + kFrameWidth, c.clientHeight + kFrameHeight);
  EXPECT_DOUBLE_EQ(form.BaseRadius, c.expectedBaseRadius);
}

// In the first case the bar leaves 3372 − 372 = 3000 of height, and its half, 1500, is below half
// the width, 4500.
INSTANTIATE_TEST_SUITE_P(Areas, Form1Radius,
                         ::testing::Values(RadiusCase{"WiderThanTall", 9000, 3372, 0.95 * 1500},
                                           RadiusCase{"TallerThanWide", 5000, 9372, 0.95 * 2500},
                                           RadiusCase{"Square", 4000, 4372, 0.95 * 2000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Form1Layout, MinimisedWindowKeepsItsStateAndRestoredIsLaidOutAgain) {
  toolkit.Form().UserResize(9000, 7000);
  const double centreX = form.CentreX, centreY = form.CentreY, radius = form.BaseRadius;
  const int clears = toolkit.Form().clears;

  toolkit.Form().Minimise();
  // A minimised window reports a client size of 0, so the handler must leave before correcting or
  // laying out; otherwise the centre and radius would be lost.
  EXPECT_TRUE(toolkit.Form().outerSizesSet.empty());
  EXPECT_EQ(form.CentreX, centreX);
  EXPECT_EQ(form.CentreY, centreY);
  EXPECT_EQ(form.BaseRadius, radius);
  EXPECT_EQ(toolkit.Form().clears, clears);

  toolkit.Form().Restore();
  EXPECT_EQ(form.CentreX, (9000 - kFrameWidth) * 0.5);
  // Restoring runs the resize handler once even though the size is the same as before, which gives
  // exactly one more clear.
  EXPECT_EQ(toolkit.Form().clears, clears + 1);
  EXPECT_TRUE(toolkit.Form().outerSizesSet.empty());
}

}  // namespace
}  // namespace volutrix::window
