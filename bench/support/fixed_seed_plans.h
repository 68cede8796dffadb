// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/geometry/picture_sequence.h"
#include "volutrix/geometry/plan_settings.h"

namespace volutrix::bench {

inline constexpr std::uint32_t kFixedSeed = 12345;
// A plain 32-bit linear congruential generator: quick, and the same on every machine, which is all
// that pictures to be timed need.
inline constexpr std::uint32_t kGeneratorMultiplier = 1664525u;
inline constexpr std::uint32_t kGeneratorIncrement = 1013904223u;
// Its top 24 bits, which fill a float's significand, as a fraction in [0, 1).
inline constexpr int kDroppedLowBits = 8;
inline constexpr float kTopBitsToFraction = 0x1p-24f;

class FixedSeedRandom {
 public:
  float operator()() {
    state_ = state_ * kGeneratorMultiplier + kGeneratorIncrement;
    return static_cast<float>(state_ >> kDroppedLowBits) * kTopBitsToFraction;
  }

 private:
  std::uint32_t state_ = kFixedSeed;
};

// The plans of a few console pictures from a fixed seed of the benchmarks' own: the same pictures,
// in the same order, in every benchmark that asks for as many.
inline std::vector<FractalSpiralPlan<ConsoleEdition>> FixedSeedPlans(int pictures) {
  PictureSequence<ConsoleEdition, FixedSeedRandom> sequence(ConsolePlanSettings(ConsolePi()));
  std::vector<FractalSpiralPlan<ConsoleEdition>> plans;
  plans.reserve(std::size_t(pictures));
  for (int i = 0; i < pictures; ++i)
    plans.push_back(sequence.Next().plan);
  return plans;
}

}  // namespace volutrix::bench
