// SPDX-License-Identifier: MIT
#include "volutrix/geometry/picture_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/scripted_random.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix {
namespace {

using testing::ScriptedRandom;

constexpr std::uint32_t kSeed = 20261225;
constexpr int kPictures = 12;

template <class Edition>
void ExpectSamePlan(const FractalSpiralPlan<Edition>& actual,
                    const FractalSpiralPlan<Edition>& expected) {
  EXPECT_EQ(actual.armCount, expected.armCount);
  EXPECT_EQ(actual.armAngle, expected.armAngle);
  EXPECT_EQ(actual.pointsPerArm, expected.pointsPerArm);
  EXPECT_EQ(actual.angleStep, expected.angleStep);
  EXPECT_EQ(actual.profile, expected.profile);
  EXPECT_EQ(actual.armColours, expected.armColours);
  EXPECT_EQ(actual.ratio, expected.ratio);
  EXPECT_EQ(actual.direction, expected.direction);
}

PlanSettings<ConsoleEdition> ConsoleSettings() {
  return ConsolePlanSettings(ConsolePi());
}

// A small window figure, so that its attempts are short, with the most arms the sliders give.
PlanSettings<WindowedEdition> WindowSettings() {
  return WindowedPlanSettings(kBranchingMaximum, kResolutionStart * kResolutionPerStep, 1500,
                              WindowPi());
}

// A random source that counts its draws, for planning the reference pictures by hand.
template <class Random>
struct CountedDraws {
  Random random;
  std::uint64_t taken = 0;
  float operator()() {
    ++taken;
    return random();
  }
};

// Each edition's sequence with the settings its cases plan with.
ConsolePictures SeededPictures(std::uint32_t seed, ConsoleEdition /*edition*/) {
  ConsolePictures pictures(ConsoleSettings());
  pictures.Seed(seed);
  return pictures;
}
WindowPictures SeededPictures(std::uint32_t seed, WindowedEdition /*edition*/) {
  WindowPictures pictures(WindowSettings());
  pictures.Seed(seed);
  return pictures;
}

// A seed's pictures come again whenever it is seeded, also after other pictures were drawn.
template <class Edition>
void ExpectTheSamePicturesAgain() {
  auto sequence = SeededPictures(kSeed, Edition{});
  std::vector<SequencedPicture<Edition>> pictures;
  pictures.reserve(kPictures);
  for (int k = 0; k < kPictures; ++k)
    pictures.push_back(sequence.Next());
  sequence.Seed(kSeed + 1);
  const auto ofOtherSeed = sequence.Next();
  EXPECT_NE(ofOtherSeed.plan.profile, pictures.front().plan.profile);

  sequence.Seed(kSeed);
  for (const auto& expected : pictures) {
    const auto again = sequence.Next();
    EXPECT_EQ(again.number, expected.number);
    EXPECT_EQ(again.drawsBefore, expected.drawsBefore);
    EXPECT_EQ(again.attempts, expected.attempts);
    ExpectSamePlan(again.plan, expected.plan);
  }
}

TEST(PictureSequence, SameSeedGivesTheSameConsolePicturesAgain) {
  ExpectTheSamePicturesAgain<ConsoleEdition>();
}

TEST(PictureSequence, SameSeedGivesTheSameWindowPicturesAgain) {
  ExpectTheSamePicturesAgain<WindowedEdition>();
}

// The K-th picture is the K-th accepted plan of the seeded generator, planned one after another,
// and its draws begin where the attempts of every picture before it, rejected ones included, end.
template <class Edition, class Random>
void ExpectKthPictureToBeTheKthPlan(const PlanSettings<Edition>& settings) {
  CountedDraws<Random> reference;
  reference.random.Seed(kSeed);
  int rejected = 0;
  for (long k = 1; k <= kPictures; ++k) {
    const std::uint64_t drawsBefore = reference.taken;
    FractalSpiralPlan<Edition> plan;
    int attempts = 0;
    do {
      DrawPlanAttempt(settings, reference, plan);
      ++attempts;
    } while (plan.ratio > kRejectRatio);
    rejected += attempts - 1;

    const auto picture = SeededPictures(kSeed, Edition{}).Picture(k);
    EXPECT_EQ(picture.number, k);
    EXPECT_EQ(picture.drawsBefore, drawsBefore);
    EXPECT_EQ(picture.attempts, attempts);
    ExpectSamePlan(picture.plan, plan);
  }
  // The seed is one whose first pictures have a rejected attempt among them, which this is about.
  EXPECT_GT(rejected, 0);
}

TEST(PictureSequence, KthConsolePictureIsTheKthPlanOfTheSeededGenerator) {
  ExpectKthPictureToBeTheKthPlan<ConsoleEdition, ConsoleRandom>(ConsoleSettings());
}

TEST(PictureSequence, KthWindowPictureIsTheKthPlanOfTheSeededGenerator) {
  ExpectKthPictureToBeTheKthPlan<WindowedEdition, WindowRandom>(WindowSettings());
}

// brisan's seed lines tell a picture's seed and the draws before it: skipping those draws from the
// seed gives the picture again, whatever was drawn before it.
TEST(WindowPictureSequence, SeedAndDrawsBeforeGiveThePictureAgain) {
  WindowPictures pictures(WindowSettings());
  pictures.Seed(kSeed);
  std::vector<SequencedPicture<WindowedEdition>> told;
  told.reserve(kPictures);
  for (int k = 0; k < kPictures; ++k) {
    for (int rosetteDraw = 0; rosetteDraw < k; ++rosetteDraw)
      pictures.Draw();
    told.push_back(pictures.Next());
  }
  for (const auto& picture : told) {
    WindowPictures again(WindowSettings());
    again.Seed(kSeed);
    again.Skip(picture.drawsBefore);
    const auto made = again.Next();
    EXPECT_EQ(made.drawsBefore, picture.drawsBefore);
    ExpectSamePlan(made.plan, picture.plan);
  }
}

// Draws of one window attempt on a figure of base radius 1000 with one branch at the lowest
// resolution: two arms (u = 0) of nearest(90/2) = 45 points, the walk starting at 200 with steps
// of 10·(2u − 1), then two RGB colours and the 46 samples' walk.
std::vector<float> WindowAttempt(float walkU) {
  std::vector<float> draws = {0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  draws.resize(draws.size() + 46, walkU);
  return draws;
}
constexpr std::uint64_t kWindowAttemptDraws = 56;

// A walk held at its lower clamp gives the ratio 1, which is rejected; one that climbs all the way
// is accepted. Each attempt is announced, and every draw counts, the rejected ones and the
// rosettes' in between included.
TEST(WindowPictureSequence, RejectedAttemptsAreAnnouncedAndCountAmongTheDraws) {
  std::vector<float> script = WindowAttempt(0.0f);
  for (const float draw : WindowAttempt(0.999f))
    script.push_back(draw);
  script.push_back(0.5f);  // a rosette's draw
  for (const float draw : WindowAttempt(0.999f))
    script.push_back(draw);
  ScriptedRandom random(script);
  PictureSequence<WindowedEdition, ScriptedRandom&> pictures(
      WindowedPlanSettings(1, kResolutionPerStep, 1000, WindowPi()), random);

  int announced = 0;
  const auto first = pictures.Next([&announced] { ++announced; });
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(first.attempts, 2);
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.drawsBefore, 0u);
  EXPECT_EQ(first.plan.profile.front(), 500);
  EXPECT_LE(first.plan.ratio, kRejectRatio);
  EXPECT_EQ(pictures.draws(), 2 * kWindowAttemptDraws);

  EXPECT_EQ(pictures.Draw(), 0.5f);
  const auto second = pictures.Next();
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.attempts, 1);
  EXPECT_EQ(second.drawsBefore, 2 * kWindowAttemptDraws + 1);
  ExpectSamePlan(second.plan, first.plan);
  EXPECT_EQ(pictures.pictures(), 2);
  EXPECT_EQ(random.remaining(), 0u);
}

}  // namespace
}  // namespace volutrix
