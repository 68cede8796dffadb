// SPDX-License-Identifier: MIT
#include "volutrix/geometry/fractal_spiral_drawing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/allocation_counter.h"
#include "support/recording_surface.h"
#include "support/uniform_random.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix {
namespace {

using ::testing::ElementsAre;
using testing::RecordingSurface;
using testing::UniformRandom;

constexpr double kPi = 3.14159265358979323846;

struct Expected {
  double fromX, fromY, toX, toY;
  int colour;
};

template <class Segment>
void ExpectSegments(const std::vector<Segment>& segments, const std::vector<Expected>& expected) {
  ASSERT_EQ(segments.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "segment " << i);
    EXPECT_NEAR(segments[i].from.x, expected[i].fromX, 1e-3);
    EXPECT_NEAR(segments[i].from.y, expected[i].fromY, 1e-3);
    EXPECT_NEAR(segments[i].to.x, expected[i].toX, 1e-3);
    EXPECT_NEAR(segments[i].to.y, expected[i].toY, 1e-3);
    EXPECT_EQ(segments[i].colour, expected[i].colour);
  }
}

// Two arms, two intervals per arm, walked up from index 0 (direction +1); w = 0.6 makes each turn
// start where the last one ended: nearest(100·0.6) = 60 = r[2].
FractalSpiralPlan<ConsoleEdition> TwoArmPlan() {
  FractalSpiralPlan<ConsoleEdition> plan;
  plan.armCount = 2;
  plan.armAngle = static_cast<float>(kPi);
  plan.pointsPerArm = 2;
  plan.angleStep = static_cast<float>(kPi / 2);
  plan.profile = {100, 80, 60};
  plan.armColours = {3, 12};
  plan.ratio = 0.6f;
  plan.direction = +1;
  return plan;
}

// Three arms walked down from index m (direction −1).
FractalSpiralPlan<ConsoleEdition> ThreeArmPlan() {
  FractalSpiralPlan<ConsoleEdition> plan;
  plan.armCount = 3;
  plan.armAngle = static_cast<float>(2 * kPi / 3);
  plan.pointsPerArm = 2;
  plan.angleStep = static_cast<float>(kPi / 3);
  plan.profile = {60, 80, 100};
  plan.armColours = {4, 9, 14};
  plan.ratio = 0.6f;
  plan.direction = -1;
  return plan;
}

// Commits `steps` steps, measuring each first, as a driver does.
template <class Edition>
void Commit(FractalSpiralDrawing<Edition>& drawing, int steps) {
  for (int i = 0; i < steps; ++i) {
    MeasureStep(drawing);
    CommitStep(drawing);
  }
}

TEST(FractalSpiralDrawing, StartShrinksTheTurnsFirstValueAndDrawsNothing) {
  auto plan = TwoArmPlan();
  RecordingSurface<ConsoleEdition> surface;
  const auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  EXPECT_THAT(plan.profile, ElementsAre(60, 80, 60));
  EXPECT_EQ(drawing.previousRadius, 60);
  EXPECT_EQ(drawing.step, 1);
  EXPECT_EQ(drawing.turn, 0);
  EXPECT_TRUE(surface.segments.empty());

  auto down = ThreeArmPlan();
  const auto downDrawing = StartDrawing(down, kConsoleThreshold, surface);
  EXPECT_THAT(down.profile, ElementsAre(60, 80, 60));
  EXPECT_EQ(downDrawing.step, 1);
}

TEST(FractalSpiralDrawing, DirectionPlusOneFansArmsUpwardsAndRotatesColoursBack) {
  // Worked out by hand. Turn 0 starts at r0 = 60; step 1 shrinks 80 to 48, step 2 60 to 36; turn 1
  // starts at nearest(60·0.6) = 36, step 1 shrinks 48 to 28.8, stored as 29, where step 2's
  // segments start. Arm P's colour in turn k is armColours[(2 + k − P) mod 2]. The point at
  // angle θ is (ρ·sin θ, ρ·cos θ).
  auto plan = TwoArmPlan();
  RecordingSurface<ConsoleEdition> surface;
  auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  Commit(drawing, 4);
  ExpectSegments(surface.segments, {
                                       {0, 60, 48, 0, 3},      // turn 0, step 1, arm 0
                                       {0, -60, -48, 0, 12},   // arm 1
                                       {48, 0, 0, -36, 3},     // step 2, arm 0
                                       {-48, 0, 0, 36, 12},    // arm 1
                                       {0, 36, 28.8, 0, 12},   // turn 1, step 1, arm 0
                                       {0, -36, -28.8, 0, 3},  // arm 1
                                       {29, 0, 0, -21.6, 12},  // step 2, arm 0
                                       {-29, 0, 0, 21.6, 3},   // arm 1
                                   });
  EXPECT_THAT(plan.profile, ElementsAre(22, 29, 22));
  EXPECT_EQ(drawing.turn, 2);
  EXPECT_EQ(drawing.step, 1);
}

TEST(FractalSpiralDrawing, DirectionMinusOneFansArmsDownwardsAndRotatesColoursOn) {
  // Turn 0 starts at r2 = 60, step 1 shrinks 80 to 48, step 0 shrinks 60 to 36; turn 1 starts at
  // nearest(60·0.6) = 36 and step 1 shrinks 48 to 28.8. Arms are fanned 2, 1, 0, arm P in turn k
  // wears armColours[(k + P) mod 3], and each segment runs from angle θ + da to θ.
  auto plan = ThreeArmPlan();
  RecordingSurface<ConsoleEdition> surface;
  auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  Commit(drawing, 3);
  const double s = std::sqrt(3.0) / 2;
  ExpectSegments(surface.segments, {
                                       {0, 60, -48 * s, 24, 14},          // turn 0, step 1, arm 2
                                       {-60 * s, -30, 0, -48, 9},         // arm 1
                                       {60 * s, -30, 48 * s, 24, 4},      // arm 0
                                       {-48 * s, 24, -36 * s, -18, 14},   // step 0, arm 2
                                       {0, -48, 36 * s, -18, 9},          // arm 1
                                       {48 * s, 24, 0, 36, 4},            // arm 0
                                       {0, 36, -28.8 * s, 14.4, 4},       // turn 1, step 1, arm 2
                                       {-36 * s, -18, 0, -28.8, 14},      // arm 1
                                       {36 * s, -18, 28.8 * s, 14.4, 9},  // arm 0
                                   });
}

TEST(FractalSpiralDrawing, EachCurveKeepsItsColourAcrossSectors) {
  // Where arm P's last segment of turn k ends, its neighbour's first segment of turn k + 1 starts,
  // in the same colour: over a whole picture every segment that starts a turn continues one.
  UniformRandom random(11);
  const auto settings = ConsolePlanSettings(static_cast<float>(kPi));
  for (int picture = 0; picture < 50; ++picture) {
    auto plan = PlanFractalSpiral(settings, random);
    RecordingSurface<ConsoleEdition> surface;
    auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
    const int n = plan.armCount;
    std::vector<RecordingSurface<ConsoleEdition>::Segment> lastOfTurn;
    while (!MeasureStep(drawing)) {
      const auto turn = drawing.turn;
      const bool lastStep = drawing.step == (plan.direction > 0 ? plan.pointsPerArm : 0);
      const bool firstStep = drawing.step == (plan.direction > 0 ? 1 : plan.pointsPerArm - 1);
      const std::size_t before = surface.segments.size();
      CommitStep(drawing);
      std::vector<RecordingSurface<ConsoleEdition>::Segment> fan(
          surface.segments.begin() + static_cast<std::ptrdiff_t>(before), surface.segments.end());
      if (firstStep && turn > 0) {
        for (const auto& start : fan) {
          bool continues = false;
          for (const auto& end : lastOfTurn) {
            continues |= end.colour == start.colour &&
                         std::hypot(end.to.x - start.from.x, end.to.y - start.from.y) < 0.75;
          }
          ASSERT_TRUE(continues) << "picture " << picture << ", turn " << turn << ", " << n
                                 << " arms";
        }
      }
      if (lastStep)
        lastOfTurn = fan;
    }
  }
}

TEST(FractalSpiralDrawing, ConvergenceIsAStrictTestAndMeasuringChangesNothing) {
  auto plan = TwoArmPlan();  // step 1: 80 shrinks to 48, a shrink of 32.
  RecordingSurface<ConsoleEdition> surface;
  auto drawing = StartDrawing(plan, 32.0f, surface);
  EXPECT_FALSE(MeasureStep(drawing));
  EXPECT_FALSE(MeasureStep(drawing));
  EXPECT_THAT(plan.profile, ElementsAre(60, 80, 60));
  EXPECT_EQ(drawing.step, 1);
  drawing.threshold = std::nextafter(32.0f, 33.0f);
  EXPECT_TRUE(MeasureStep(drawing));
  EXPECT_TRUE(surface.segments.empty());
}

TEST(FractalSpiralDrawing, ConsolePictureEndsWithinItsBounds) {
  // The first turn is already shrunk once, so nothing reaches beyond w·500 (plus the rescaled
  // first value's rounding); every picture converges well before 500 turns.
  UniformRandom random(3);
  const auto settings = ConsolePlanSettings(static_cast<float>(kPi));
  for (int picture = 0; picture < 100; ++picture) {
    auto plan = PlanFractalSpiral(settings, random);
    RecordingSurface<ConsoleEdition> surface;
    auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
    while (!MeasureStep(drawing))
      CommitStep(drawing);
    ASSERT_LT(drawing.turn, 500);
    const float reach = plan.ratio * 500 + 0.5f;
    for (const auto& segment : surface.segments) {
      ASSERT_LE(std::hypot(segment.from.x, segment.from.y), reach + 1e-3f);
      ASSERT_LE(std::hypot(segment.to.x, segment.to.y), reach + 1e-3f);
    }
  }
}

TEST(FractalSpiralDrawing, SegmentsFollowTheCentreAsItMoves) {
  auto plan = TwoArmPlan();
  RecordingSurface<ConsoleEdition> surface;
  auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  Commit(drawing, 1);
  surface.centre = {100, -50};
  Commit(drawing, 1);
  ASSERT_EQ(surface.segments.size(), 4u);
  EXPECT_NEAR(surface.segments[2].from.x, 100 + 48, 1e-3);
  EXPECT_NEAR(surface.segments[2].to.y, -50 - 36, 1e-3);
}

TEST(FractalSpiralDrawing, NeverConvergingPictureKeepsValidColoursPastSixteenBitTurns) {
  // A windowed picture with a tiny base radius: values of 1 stay 1 (nearest(0.9) = 1), and no
  // shrink falls below a threshold of 0.0005. It goes on until its driver stops it.
  FractalSpiralPlan<WindowedEdition> plan;
  plan.armCount = 3;
  plan.armAngle = 2 * kPi / 3;
  plan.pointsPerArm = 2;
  plan.angleStep = kPi / 3;
  plan.profile = {1, 1, 1};
  plan.armColours = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  plan.ratio = 0.9f;
  plan.direction = +1;

  class ArmZeroColours : public DrawingSurface<WindowedEdition> {
   public:
    Point<double> Centre() const override { return {}; }
    void DrawSegment(Point<double>, Point<double>, const RgbReals<double>& colour) override {
      if (segment++ % 3 == 0)
        lastArmZeroColour = colour.red;
    }
    int segment = 0;
    double lastArmZeroColour = 0;
  } surface;

  auto drawing = StartDrawing(plan, 0.0005, surface);
  constexpr int kTurns = 40000;
  for (int turn = 0; turn < kTurns; ++turn) {
    for (int step = 0; step < 2; ++step) {
      ASSERT_FALSE(MeasureStep(drawing));
      CommitStep(drawing);
    }
    // Arm 0 wears armColours[(3 + k) mod 3] in turn k.
    ASSERT_EQ(surface.lastArmZeroColour, 1 + turn % 3) << "turn " << turn;
  }
  EXPECT_EQ(drawing.turn, kTurns);
}

TEST(FractalSpiralDrawing, WindowedShrinkIsTheDoubleProductOfALargeProfileValue) {
  // Values this large keep more digits than single precision holds, so a product taken in single
  // precision comes out different.
  FractalSpiralPlan<WindowedEdition> plan;
  plan.armCount = 2;
  plan.armAngle = kPi;
  plan.pointsPerArm = 2;
  plan.angleStep = kPi / 2;
  plan.profile = {1000003, 999999, 1000001};
  plan.armColours = {{1, 0, 0}, {2, 0, 0}};
  plan.ratio = 0.9f;
  plan.direction = +1;
  const double ratio = plan.ratio;
  ASSERT_NE(double(999999.0f * plan.ratio), 999999 * ratio) << "the case shows no difference";

  RecordingSurface<WindowedEdition> surface;
  auto drawing = StartDrawing(plan, 0.5, surface);
  EXPECT_EQ(plan.profile[0], std::lrint(1000003 * ratio));
  ASSERT_FALSE(MeasureStep(drawing));
  EXPECT_EQ(drawing.newRadius, 999999 * ratio);
  CommitStep(drawing);
  EXPECT_EQ(plan.profile[1], std::lrint(999999 * ratio));
  ASSERT_EQ(surface.segments.size(), 2u);
  EXPECT_NEAR(std::hypot(surface.segments[0].to.x, surface.segments[0].to.y), 999999 * ratio, 1e-6);
}

TEST(FractalSpiralDrawing, EditionsDrawTheSamePlanAsMirrorImages) {
  // The same plan drawn with each edition's surface convention: the same coordinates, which the
  // console shows with y up and the window with y down.
  UniformRandom random(17);
  auto console = PlanFractalSpiral(ConsolePlanSettings(static_cast<float>(kPi)), random);
  FractalSpiralPlan<WindowedEdition> windowed;
  windowed.armCount = console.armCount;
  windowed.armAngle = console.armAngle;
  windowed.pointsPerArm = console.pointsPerArm;
  windowed.angleStep = console.angleStep;
  windowed.profile.assign(console.profile.begin(), console.profile.end());
  for (const auto colour : console.armColours)
    windowed.armColours.push_back({double(colour), 0, 0});
  windowed.ratio = console.ratio;
  windowed.direction = console.direction;

  RecordingSurface<ConsoleEdition> consoleSurface;
  RecordingSurface<WindowedEdition> windowSurface;
  auto consoleDrawing = StartDrawing(console, kConsoleThreshold, consoleSurface);
  auto windowDrawing = StartDrawing(windowed, double(kConsoleThreshold), windowSurface);
  // A few turns, before the two precisions' roundings of r·w can part the profiles.
  for (int step = 0; step < 3 * console.pointsPerArm; ++step) {
    ASSERT_EQ(MeasureStep(consoleDrawing), MeasureStep(windowDrawing));
    CommitStep(consoleDrawing);
    CommitStep(windowDrawing);
  }
  ASSERT_EQ(consoleSurface.segments.size(), windowSurface.segments.size());
  for (std::size_t i = 0; i < consoleSurface.segments.size(); ++i) {
    const auto& c = consoleSurface.segments[i];
    const auto& w = windowSurface.segments[i];
    ASSERT_NEAR(c.to.x, w.to.x, 1e-3);
    ASSERT_NEAR(c.to.y, w.to.y, 1e-3);
    ASSERT_EQ(c.colour, w.colour.red);
  }
}

TEST(FractalSpiralDrawing, StepsAllocateNothing) {
  UniformRandom random(23);
  const auto beforePlan = testing::AllocationCount();
  auto plan = PlanFractalSpiral(ConsolePlanSettings(static_cast<float>(kPi)), random);
  ASSERT_GT(testing::AllocationCount(), beforePlan) << "the allocation counter is not linked in";
  class Counting : public DrawingSurface<ConsoleEdition> {
   public:
    Point<float> Centre() const override { return {}; }
    void DrawSegment(Point<float>, Point<float>, const PaletteColour&) override { ++count; }
    long count = 0;
  } surface;
  auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  const auto before = testing::AllocationCount();
  while (!MeasureStep(drawing))
    CommitStep(drawing);
  EXPECT_EQ(testing::AllocationCount(), before);
  EXPECT_GT(surface.count, 0);
}

TEST(RgbColour, ArmRealsRoundHalvesToEven) {
  EXPECT_EQ(ToRgbColour({0.5, 1.5, 254.5}), (RgbColour{0, 2, 254}));
  EXPECT_EQ(ToRgbColour({12.49, 12.51, 0}), (RgbColour{12, 13, 0}));
}

}  // namespace
}  // namespace volutrix
