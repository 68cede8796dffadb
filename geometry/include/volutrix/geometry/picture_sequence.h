// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "volutrix/geometry/console_random.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/plan_settings.h"
#include "volutrix/geometry/random_source.h"
#include "volutrix/geometry/window_random.h"

namespace volutrix {

// One picture of a seed: its accepted plan and where it stands among the seed's pictures and
// draws.
template <class Edition>
struct SequencedPicture {
  FractalSpiralPlan<Edition> plan;
  long number = 0;                // counts from 1, as the programs' seed lines do
  std::uint64_t drawsBefore = 0;  // the draws taken since the seed before its first attempt
  int attempts = 0;               // the rejected ones and the accepted one
};

// The pictures of a seed, one after another, as a program seeded with it plans them: the K-th
// plan of seed N is the K-th that Next gives after Seed(N). The sequence owns its random source
// (held by reference when Random is one, so that a program's tests can inject theirs) and counts
// every draw taken from it, so that a picture can be found again from its seed and the draws
// before it.
template <class Edition, class Random>
requires RandomSource<std::remove_reference_t<Random>>
class PictureSequence {
 public:
  // Without settings, UseSettings gives them before the first picture.
  explicit PictureSequence(
      const PlanSettings<Edition>& settings = {}) requires std::default_initializable<Random>
      : settings_(settings), random_() {}
  PictureSequence(const PlanSettings<Edition>& settings, Random random)
      : settings_(settings), random_(std::forward<Random>(random)) {}

  // Starts the pictures of `seed` again from the first.
  template <class SeedValue>
  void Seed(SeedValue seed) {
    random_.Seed(seed);
    pictures_ = 0;
    draws_ = 0;
  }

  // Later pictures are planned with these settings: brisan's sliders and drawing area set them
  // anew for each picture.
  void UseSettings(const PlanSettings<Edition>& settings) { settings_ = settings; }

  // The next picture. Its attempts are repeated, every draw included, until one's ratio is at most
  // kRejectRatio; `beforeAttempt` runs before each of them.
  template <class BeforeAttempt>
  SequencedPicture<Edition> Next(BeforeAttempt&& beforeAttempt) {
    SequencedPicture<Edition> picture;
    picture.number = ++pictures_;
    picture.drawsBefore = draws_;
    auto counted = [this] { return Draw(); };
    do {
      beforeAttempt();
      DrawPlanAttempt(settings_, counted, picture.plan);
      ++picture.attempts;
    } while (picture.plan.ratio > kRejectRatio);
    return picture;
  }
  SequencedPicture<Edition> Next() {
    return Next([] {});
  }

  // Goes on to the picture with this number, planning every one before it; a number not beyond
  // the pictures given so far gives the next.
  SequencedPicture<Edition> Picture(long number) {
    while (pictures_ + 1 < number)
      Next();
    return Next();
  }

  // A draw for something other than a picture (brisan's rosettes), from the same source: it moves
  // later pictures on and counts among the draws.
  float Draw() {
    ++draws_;
    return random_();
  }

  // Throws `count` draws away, as a program does that drew something else in between.
  void Skip(std::uint64_t count) {
    random_.Skip(count);
    draws_ += count;
  }

  // How many pictures were given, and how many draws taken, since the seed.
  long pictures() const { return pictures_; }
  std::uint64_t draws() const { return draws_; }

 private:
  PlanSettings<Edition> settings_;
  Random random_;
  long pictures_ = 0;
  std::uint64_t draws_ = 0;
};

// Each edition's pictures from its own random generator.
using ConsolePictures = PictureSequence<ConsoleEdition, ConsoleRandom>;
using WindowPictures = PictureSequence<WindowedEdition, WindowRandom>;

}  // namespace volutrix
