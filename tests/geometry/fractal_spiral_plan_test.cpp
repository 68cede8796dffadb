// SPDX-License-Identifier: MIT
#include "volutrix/geometry/fractal_spiral_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

#include "support/scripted_random.h"
#include "support/uniform_random.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix {
namespace {

using ::testing::ElementsAre;
using testing::ScriptedRandom;
using testing::UniformRandom;

const float kConsolePi = ConsolePi();
const double kWindowPi = WindowPi();

// The console's settings with so few profile points that a whole attempt fits in a short script:
// u = 0 gives two arms and nearest(4/2) = 2 points per arm; a walk step of 5 (u = 0) moves the
// walk by 5·(2u − 1), so u = 0 steps down 5, 0.5 stays, 0.7 steps up 2 and 0.75 up 2.5.
PlanSettings<ConsoleEdition> TinySettings() {
  PlanSettings<ConsoleEdition> settings = ConsolePlanSettings(kConsolePi);
  settings.pointsScale = 4;
  return settings;
}

// Draws of one attempt on TinySettings with two arms, two points per arm, the walk starting at
// 100 + 400·startU with step 5, arm colours nearest(1 + 14u).
std::vector<float> TinyAttempt(float startU, float colour0U, float colour1U,
                               std::vector<float> walk) {
  std::vector<float> draws = {0.0f, 0.0f, startU, 0.0f, colour0U, colour1U};
  draws.insert(draws.end(), walk.begin(), walk.end());
  return draws;
}

float ColourDraw(int colour) {
  return static_cast<float>(colour - 1) / 14.0f;
}

TEST(FractalSpiralPlan, AcceptedAttemptTakesItsDrawsInOrder) {
  // Start 200, walk −5, −5, −5 → 195, 190, 185: the larger end first, so the ratio is inverted.
  ScriptedRandom random(TinyAttempt(0.25f, ColourDraw(4), ColourDraw(9), {0.0f, 0.0f, 0.0f}));
  const auto plan = PlanFractalSpiral(TinySettings(), random);

  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(plan.armCount, 2);
  EXPECT_FLOAT_EQ(plan.armAngle, kConsolePi);
  EXPECT_EQ(plan.pointsPerArm, 2);
  EXPECT_FLOAT_EQ(plan.angleStep, kConsolePi / 2);
  EXPECT_THAT(plan.armColours, ElementsAre(4, 9));
  EXPECT_THAT(plan.profile, ElementsAre(195, 190, 185));
  EXPECT_EQ(plan.ratio, 1.0f / (195.0f / 185.0f));
  EXPECT_EQ(plan.direction, +1);
}

TEST(FractalSpiralPlan, ProfileSamplesRoundHalvesToEven) {
  // 100 → 97.5 → 95 → 92.5: the halves go to the even neighbours 98 and 92.
  auto settings = TinySettings();
  settings.pointsScale = 6;  // three points per arm with two arms
  ScriptedRandom random(
      {0.0f, 0.0f, 0.0f, 0.0f, ColourDraw(1), ColourDraw(2), 0.25f, 0.25f, 0.25f, 0.5f});
  const auto plan = PlanFractalSpiral(settings, random);
  EXPECT_THAT(plan.profile, ElementsAre(98, 95, 92, 92));
}

struct RatioCase {
  const char* name;
  std::vector<float> walk;  // from a start of 100
  bool accepted;
};

void PrintTo(const RatioCase& ratioCase, std::ostream* out) {
  *out << ratioCase.name;
}

class PlanRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(PlanRatio, IsRejectedOnlyAboveTheLimit) {
  // A rejected attempt is followed by an acceptable one with three arms, whose draws must then be
  // taken in full: a fresh arm count, point count and arrays.
  auto settings = TinySettings();
  settings.pointsScale = 6;  // 2 arms: 3 points per arm; 3 arms: 2 points per arm
  std::vector<float> draws = TinyAttempt(0.0f, ColourDraw(1), ColourDraw(2), GetParam().walk);
  const std::vector<float> next = {1.0f / 13,     0.0f,          0.0f, 0.0f, ColourDraw(3),
                                   ColourDraw(4), ColourDraw(5), 0.0f, 0.0f, 0.0f};
  draws.insert(draws.end(), next.begin(), next.end());
  ScriptedRandom random(draws);

  const auto plan = PlanFractalSpiral(settings, random);

  if (GetParam().accepted) {
    EXPECT_EQ(plan.armCount, 2);
    EXPECT_EQ(random.remaining(), next.size());
  } else {
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_EQ(plan.armCount, 3);
    EXPECT_EQ(plan.pointsPerArm, 2);
    EXPECT_THAT(plan.profile, ElementsAre(95, 90, 85));
    EXPECT_THAT(plan.armColours, ElementsAre(3, 4, 5));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanRatio,
                         ::testing::Values(
                             // 95 … 100: exactly 0.95, which the strict test accepts.
                             RatioCase{"ExactLimit", {0.0f, 0.75f, 0.75f, 0.5f}, true},
                             // 96 … 100: 0.96.
                             RatioCase{"JustAbove", {0.1f, 0.7f, 0.7f, 0.5f}, false},
                             // Equal ends give a ratio of 1.
                             RatioCase{"EqualEnds", {0.5f, 0.75f, 0.25f, 0.5f}, false},
                             // 100 … 96, inverted: 0.96.
                             RatioCase{"InvertedJustAbove", {0.5f, 0.3f, 0.3f, 0.5f}, false},
                             // 96 … 90: 0.9375 once inverted.
                             RatioCase{"InvertedBelow", {0.1f, 0.5f, 0.2f, 0.2f}, true}),
                         [](const ::testing::TestParamInfo<RatioCase>& param) {
                           return param.param.name;
                         });

TEST(FractalSpiralPlan, InvertedRatioIsTheReciprocalOfTheSinglePrecisionRatio) {
  // With ends 96 and 90, 1/(96/90) and 90/96 differ in their last bit in single precision.
  auto settings = TinySettings();
  settings.pointsScale = 6;
  ScriptedRandom random(
      {0.0f, 0.0f, 0.0f, 0.0f, ColourDraw(1), ColourDraw(2), 0.1f, 0.5f, 0.2f, 0.2f});
  const auto plan = PlanFractalSpiral(settings, random);
  ASSERT_THAT(plan.profile, ElementsAre(96, 96, 93, 90));
  ASSERT_NE(90.0f / 96.0f, 1.0f / (96.0f / 90.0f));
  EXPECT_EQ(plan.ratio, 1.0f / (96.0f / 90.0f));
  EXPECT_EQ(plan.direction, +1);
}

TEST(FractalSpiralPlan, DuplicateColourIsDrawnAgainAndComparedFromArmZero) {
  // Three arms. Arm 1 first draws arm 0's colour 5 and then 7. Arm 2 draws 7 (arm 1's), then 5:
  // compared again from arm 0, that is taken too, so a third draw gives 9.
  auto settings = TinySettings();
  settings.pointsScale = 6;
  ScriptedRandom random({1.0f / 13, 0.0f, 0.0f, 0.0f, ColourDraw(5), ColourDraw(5), ColourDraw(7),
                         ColourDraw(7), ColourDraw(5), ColourDraw(9), 0.0f, 0.0f, 0.0f});
  const auto plan = PlanFractalSpiral(settings, random);
  EXPECT_THAT(plan.armColours, ElementsAre(5, 7, 9));
  EXPECT_EQ(random.remaining(), 0u);
}

TEST(FractalSpiralPlan, WalkIsClampedAndGoesOnFromTheClampedValue) {
  // Start 498 (u = 0.995), step 20 (u = 1 − 2^-24): up ~20 is clamped to 500, and the walk goes
  // on from 500, not from ~518: down 10 gives 490, then down ~20 twice gives 470 and 450.
  auto settings = TinySettings();
  settings.pointsScale = 8;  // four points per arm with two arms
  const float almostOne = 1.0f - 0x1p-24f;
  ScriptedRandom random({0.0f, 0.0f, 0.995f, almostOne, ColourDraw(1), ColourDraw(2), almostOne,
                         0.25f, 0.0f, 0.0f, 0.5f});
  const auto plan = PlanFractalSpiral(settings, random);
  EXPECT_THAT(plan.profile, ElementsAre(500, 490, 470, 450, 450));

  // The lower clamp the same way round: 100 down 20 is 80 ... down to 50, then up from 50.
  ScriptedRandom low(
      {0.0f, 0.0f, 0.0f, almostOne, ColourDraw(1), ColourDraw(2), 0.0f, 0.0f, 0.0f, 0.75f, 0.5f});
  const auto lowPlan = PlanFractalSpiral(settings, low);
  EXPECT_THAT(lowPlan.profile, ElementsAre(80, 60, 50, 60, 60));
}

TEST(FractalSpiralPlan, DirectionFollowsWhichEndIsLarger) {
  // 95 … 100 is walked from the end m down (−1); 195 … 185 from index 0 up (+1).
  ScriptedRandom rising(TinyAttempt(0.0f, ColourDraw(1), ColourDraw(2), {0.0f, 0.75f, 0.75f}));
  EXPECT_EQ(PlanFractalSpiral(TinySettings(), rising).direction, -1);
  ScriptedRandom falling(TinyAttempt(0.25f, ColourDraw(1), ColourDraw(2), {0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(PlanFractalSpiral(TinySettings(), falling).direction, +1);
}

// Scripted first draws, then a seeded source for the rest of the attempt.
class ScriptThenUniform {
 public:
  ScriptThenUniform(std::vector<float> script, std::uint32_t seed)
      : script_(std::move(script)), uniform_(seed) {}
  float operator()() { return next_ < script_.size() ? script_[next_++] : uniform_(); }

 private:
  std::vector<float> script_;
  std::size_t next_ = 0;
  UniformRandom uniform_;
};

TEST(ConsolePlan, PointCountIsRoundedFromTheConsolesOwnSum) {
  // Two arms and this u: (90 + 810·u)/2 is exactly 60.5 in single precision, which rounds to the
  // even 60, while 90·(1 + 9·u)/2 lands just above the half and would give 61.
  ScriptThenUniform random({0.0f, 642091 * 0x1p-24f}, 1);
  FractalSpiralPlan<ConsoleEdition> plan;
  DrawPlanAttempt(ConsolePlanSettings(kConsolePi), random, plan);
  EXPECT_EQ(plan.armCount, 2);
  EXPECT_EQ(plan.pointsPerArm, 60);
}

TEST(ConsolePlan, FifteenArmsUseEveryColourOnce) {
  // u just below 1 gives nearest(2 + 13u) = 15 arms and nearest((90 + 810·0)/15) = 6 points; the
  // colours and the walk come from a seeded source until an attempt with 15 arms is accepted.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    ScriptThenUniform random({0.999f}, seed);
    FractalSpiralPlan<ConsoleEdition> plan;
    DrawPlanAttempt(ConsolePlanSettings(kConsolePi), random, plan);
    ASSERT_EQ(plan.armCount, 15);
    std::vector<int> colours(plan.armColours.begin(), plan.armColours.end());
    std::sort(colours.begin(), colours.end());
    std::vector<int> all(15);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(colours, all) << "seed " << seed;
  }
}

TEST(ConsolePlan, AcceptedPlansStayWithinTheirRanges) {
  UniformRandom random(2024);
  const auto settings = ConsolePlanSettings(kConsolePi);
  for (int picture = 0; picture < 3000; ++picture) {
    const auto plan = PlanFractalSpiral(settings, random);
    ASSERT_GE(plan.armCount, 2);
    ASSERT_LE(plan.armCount, 15);
    ASSERT_GE(plan.pointsPerArm, 6);
    ASSERT_LE(plan.pointsPerArm, 450);
    ASSERT_EQ(plan.profile.size(), static_cast<std::size_t>(plan.pointsPerArm) + 1);
    ASSERT_EQ(plan.armColours.size(), static_cast<std::size_t>(plan.armCount));
    for (const auto value : plan.profile) {
      ASSERT_GE(value, 50);
      ASSERT_LE(value, 500);
    }
    std::vector<int> colours(plan.armColours.begin(), plan.armColours.end());
    std::sort(colours.begin(), colours.end());
    ASSERT_EQ(std::adjacent_find(colours.begin(), colours.end()), colours.end());
    ASSERT_GE(colours.front(), 1);
    ASSERT_LE(colours.back(), 15);
    ASSERT_GT(plan.ratio, 0.0f);
    ASSERT_LE(plan.ratio, kRejectRatio);
    ASSERT_EQ(plan.direction, plan.profile.front() > plan.profile.back() ? +1 : -1);
  }
}

TEST(ConsolePlan, EndArmCountsAreDrawnHalfAsOftenAsTheOthers) {
  // Counted over attempts: among accepted plans rejection grows with the arm count.
  constexpr int kAttempts = 26000;
  UniformRandom random(7);
  FractalSpiralPlan<ConsoleEdition> plan;
  std::map<int, int> counts;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    DrawPlanAttempt(ConsolePlanSettings(kConsolePi), random, plan);
    ++counts[plan.armCount];
  }
  ASSERT_EQ(counts.begin()->first, 2);
  ASSERT_EQ(counts.rbegin()->first, 15);
  const double middle = kAttempts / 13.0;
  for (const auto& [arms, count] : counts) {
    const double expected = (arms == 2 || arms == 15) ? middle / 2 : middle;
    EXPECT_NEAR(count, expected, 0.1 * expected) << arms << " arms";
  }
}

TEST(WindowedPlan, SettingsFollowTheSlidersAndTheBaseRadius) {
  const auto settings = WindowedPlanSettings(3, 540, 2000.0, kWindowPi);
  EXPECT_EQ(settings.armSpread, 30);
  EXPECT_EQ(settings.pointsScale, 540);
  EXPECT_DOUBLE_EQ(settings.startBase, 400);
  EXPECT_DOUBLE_EQ(settings.startSpread, 4000);
  EXPECT_DOUBLE_EQ(settings.stepBase, 20);
  EXPECT_DOUBLE_EQ(settings.stepSpread, 100);
  EXPECT_DOUBLE_EQ(settings.radiusMin, 1000);
  EXPECT_DOUBLE_EQ(settings.radiusMax, 4000);
}

TEST(WindowedPlan, RgbColoursAreThreeRealDrawsPerArm) {
  // Two arms (u = 0), nearest(90·(1 + 9·0)/2) = 45 points; colours are kept unrounded.
  std::vector<float> draws = {0.0f, 0.0f, 0.5f, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  draws.resize(draws.size() + 46, 0.0f);  // a walk straight down to the lower clamp
  ScriptedRandom random(draws);
  const auto plan = PlanFractalSpiral(WindowedPlanSettings(1, 90, 1000.0, kWindowPi), random);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(plan.pointsPerArm, 45);
  using Rgb = RgbReals<double>;
  EXPECT_THAT(plan.armColours, ElementsAre(Rgb{255.0 * 0.1f, 255.0 * 0.2f, 255.0 * 0.3f},
                                           Rgb{255.0 * 0.4f, 255.0 * 0.5f, 255.0 * 0.6f}));
}

TEST(WindowedPlan, LargeBaseRadiusKeepsProfileValuesWhole) {
  // A base radius of 20000 twips clamps the walk at 40000, past what 16 bits hold.
  constexpr double kBaseRadius = 20000;
  UniformRandom random(99);
  const auto settings = WindowedPlanSettings(5, 1080, kBaseRadius, kWindowPi);
  long highest = 0;
  for (int picture = 0; picture < 200; ++picture) {
    const auto plan = PlanFractalSpiral(settings, random);
    ASSERT_LE(plan.armCount, 52);
    for (const auto value : plan.profile) {
      ASSERT_GE(value, 10000);
      ASSERT_LE(value, 40000);
      highest = std::max<long>(highest, value);
    }
  }
  EXPECT_GT(highest, 32767);
}

TEST(WindowedPlan, SmallestSettingsGiveAtLeastTwoPointsPerArm) {
  // Both sliders at their minimum: 12 arms (u = 10/10.0) and u = 0 for the points give
  // nearest(90/12) = 8.
  ScriptThenUniform random({0.99999994f, 0.0f}, 5);
  FractalSpiralPlan<WindowedEdition> plan;
  DrawPlanAttempt(WindowedPlanSettings(1, 90, 1000.0, kWindowPi), random, plan);
  EXPECT_EQ(plan.armCount, 12);
  EXPECT_EQ(plan.pointsPerArm, 8);
}

}  // namespace
}  // namespace volutrix
