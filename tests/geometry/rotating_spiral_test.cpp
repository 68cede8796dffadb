// SPDX-License-Identifier: MIT
#include "volutrix/geometry/rotating_spiral.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "volutrix/geometry/picture_constants.h"

namespace volutrix {
namespace {

// The members the rosette works on, as the window holds them after loading.
struct FormMembers {
  double Pi = WindowPi();
  double SpiralParam = 0;
  double Phase = 0;
  double BaseRadius = 1000;
  double PointX = 0;
  double PointY = 0;
  double CentreX = 3000;
  double CentreY = 2000;
  double FadeComponent = 0;
  double PhaseComponent = 0;
  double ArmComponent = 0;
  float FadeScale = 100;
  float PhaseScale = 150;
  std::int16_t ArmScale = 200;
  int Branching = 1;
  int Resolution = 270;
  float ColourOrder = 0;
  int StopRequested = 0;
};

// Keeps the lines of the first phases, counts the rest, and runs a test's handler at a pump.
class RecordingCanvas : public RotatingSpiralCanvas {
 public:
  struct Line {
    float x1, y1, x2, y2;
    RgbColour colour;
  };

  void PlotPoint(float x, float y) override {
    ++points;
    current_ = {x, y};
  }
  void LineTo(float x, float y, RgbColour colour) override {
    if (pumps < kKeptPhases)
      kept.push_back({current_.first, current_.second, x, y, colour});
    current_ = {x, y};
    ++lines;
  }
  void PumpEvents() override {
    ++pumps;
    linesAtPump.push_back(lines);
    if (onPump)
      onPump(pumps);
  }
  void SetTimerInterval(int milliseconds) override { intervals.push_back(milliseconds); }

  static constexpr int kKeptPhases = 2;
  int points = 0;
  long lines = 0;
  int pumps = 0;
  std::vector<long> linesAtPump;
  std::vector<Line> kept;
  std::vector<int> intervals;
  std::function<void(int)> onPump;

 private:
  std::pair<float, float> current_{0, 0};
};

constexpr int kLinesPerPhase = 361;

TEST(TekenSpiraal, EveryPhaseIsOneArmOf361LinesFromTheCentre) {
  FormMembers form;
  RecordingCanvas canvas;
  TekenSpiraal(form, canvas);
  ASSERT_GE(canvas.pumps, 2);
  EXPECT_EQ(canvas.linesAtPump[0], kLinesPerPhase);
  EXPECT_EQ(canvas.linesAtPump[1], 2 * kLinesPerPhase);
  EXPECT_EQ(canvas.points, canvas.pumps);
  const auto& first = canvas.kept.front();
  // The first line of a phase goes from the centre to the centre.
  EXPECT_EQ(first.x1, 3000);
  EXPECT_EQ(first.y1, 2000);
  EXPECT_EQ(first.x2, 3000);
  EXPECT_EQ(first.y2, 2000);
  // The last line of a copy ends at about the base radius, where fade and arm have died away.
  const auto& last = canvas.kept[kLinesPerPhase - 1];
  EXPECT_NEAR(std::hypot(last.x2 - 3000, last.y2 - 2000), 1000, 1);
  EXPECT_EQ(last.colour.red, 0);   // fade
  EXPECT_EQ(last.colour.blue, 0);  // arm
}

TEST(TekenSpiraal, PhaseZeroHasNoPhaseComponentAndTheArmRisesAndFalls) {
  FormMembers form;  // colour order 0: red fade, green phase, blue arm
  RecordingCanvas canvas;
  TekenSpiraal(form, canvas);
  for (int i = 0; i < kLinesPerPhase; ++i)
    EXPECT_EQ(canvas.kept[i].colour.green, 0) << i;
  EXPECT_EQ(canvas.kept[0].colour.red, 100);
  EXPECT_EQ(canvas.kept[0].colour.blue, 0);
  EXPECT_EQ(canvas.kept[180].colour.blue, 200);  // p = pi: the arm at its full scale
  EXPECT_EQ(canvas.kept[180].colour.red, 50);
  // The second phase has its phase component.
  EXPECT_EQ(canvas.kept[kLinesPerPhase].colour.green,
            std::lrint(150 * std::sin(form.Pi / 270 / 2)));
}

TEST(TekenSpiraal, ACompletePictureLeavesThePhaseAtZeroAndThePause) {
  FormMembers form;
  RecordingCanvas canvas;
  TekenSpiraal(form, canvas);
  EXPECT_EQ(form.Phase, 0);
  EXPECT_THAT(canvas.intervals, ::testing::ElementsAre(2000));
}

TEST(TekenSpiraal, AStopRequestedDuringAPumpEndsTheDrawingRightAfterIt) {
  FormMembers form;
  RecordingCanvas canvas;
  canvas.onPump = [&](int pump) {
    if (pump == 5)
      form.StopRequested = 1;
  };
  TekenSpiraal(form, canvas);
  EXPECT_EQ(canvas.pumps, 5);
  EXPECT_EQ(canvas.lines, 5 * kLinesPerPhase);  // the phase of the request is complete
  EXPECT_TRUE(canvas.intervals.empty());
  EXPECT_DOUBLE_EQ(form.Phase, 4 * form.Pi / 270);
}

TEST(TekenSpiraal, HandlersReachThePointsButNotTheLoopBounds) {
  FormMembers form;
  RecordingCanvas canvas;
  canvas.onPump = [&](int pump) {
    if (pump != 1)
      return;
    form.CentreX = 5000;
    form.Resolution = 90;  // the phase step stays as it was when the loop started
  };
  TekenSpiraal(form, canvas);
  EXPECT_EQ(canvas.pumps, 541);
  EXPECT_EQ(canvas.kept[kLinesPerPhase].x1, 5000);
}

TEST(TekenSpiraal, BranchingSetsTheTurnsOfTheArm) {
  for (int branching : {1, 5}) {
    FormMembers form;
    form.Branching = branching;
    RecordingCanvas canvas;
    TekenSpiraal(form, canvas);
    // Count how often the arm of phase 0 crosses the ray at angle 0 (pointing right).
    int crossings = 0;
    for (int i = 1; i < kLinesPerPhase; ++i) {
      const auto& line = canvas.kept[i];
      if (line.y1 < 2000 && line.y2 >= 2000 && line.x2 > 3000)
        ++crossings;
    }
    EXPECT_EQ(crossings, branching) << "branching " << branching;
  }
}

// The phase loop adds its step again and again; the rounding of that sum decides whether the
// phase at exactly 2·pi is drawn.
TEST(TekenSpiraal, PhasesForEveryRightSliderValue) {
  for (int k = 1; k <= 12; ++k) {
    FormMembers form;
    form.Resolution = 90 * k;
    RecordingCanvas canvas;
    TekenSpiraal(form, canvas);
    const bool lastPhasePassed = k == 4 || k == 7 || k == 12;
    EXPECT_EQ(canvas.pumps, 180 * k + (lastPhasePassed ? 0 : 1)) << "slider at " << k;
    EXPECT_EQ(canvas.lines, static_cast<long>(canvas.pumps) * kLinesPerPhase);
  }
}

struct OrderCase {
  const char* name;
  float colourOrder;
  RgbColour expected;  // with fade 10, phase 20, arm 30
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

float Below(float bound) {
  return std::nextafter(bound, 0.0f);
}

class RotatingSpiralColourRows : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RotatingSpiralColourRows, TheFirstRowWhoseBoundTheOrderIsBelowApplies) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(RotatingSpiralColour(c.colourOrder, 10, 20, 30), c.expected);
}

const float kSixth = static_cast<float>(1.0 / 6);
const float kFifthSixth = static_cast<float>(5.0 / 6);

INSTANTIATE_TEST_SUITE_P(
    Bounds, RotatingSpiralColourRows,
    ::testing::Values(OrderCase{"Zero", 0.0f, {10, 20, 30}},
                      OrderCase{"JustBelowOneSixth", Below(kSixth), {10, 20, 30}},
                      OrderCase{"AtOneSixth", kSixth, {20, 30, 10}},
                      OrderCase{"AtTwoSixths", static_cast<float>(2.0 / 6), {30, 10, 20}},
                      OrderCase{"ExactlyHalf", 0.5f, {10, 30, 20}},
                      OrderCase{"AtFourSixths", static_cast<float>(4.0 / 6), {30, 20, 10}},
                      OrderCase{"JustBelowFiveSixths", Below(kFifthSixth), {30, 20, 10}},
                      OrderCase{"AtFiveSixths", kFifthSixth, {20, 10, 30}},
                      OrderCase{"NearlyOne", Below(1.0f), {20, 10, 30}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RotatingSpiralColour, ComponentsRoundHalfToEven) {
  EXPECT_EQ(RotatingSpiralColour(0, 2.5, 3.5, 254.5), (RgbColour{2, 4, 254}));
}

}  // namespace
}  // namespace volutrix
