// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

#include "volutrix/geometry/random_source.h"

namespace volutrix {

// The console edition's random source: uniform single-precision reals in [0, 1) from a 32-bit
// seed. 24 random bits scaled by 2^-24: every value a float holds exactly, and never 1. It lives
// beside the geometry so that a seed's pictures can be made again without a display.
class ConsoleRandom final : public SeededRandom<std::uint32_t> {
 public:
  void Seed(std::uint32_t seed) override { engine_.seed(seed); }
  float operator()() override { return static_cast<float>(engine_() >> kDroppedBits) * kScale; }

 private:
  static constexpr int kDroppedBits = 8;
  static constexpr float kScale = 0x1p-24f;
  std::mt19937 engine_;
};

// The seed of a clock reading in seconds: its milliseconds, so that programs started in one second
// draw apart, modulo 2^32.
inline std::uint32_t ConsoleSeedOfClock(double seconds) {
  constexpr double kMillisecondsPerSecond = 1000;
  constexpr double kSeedRange = 4294967296.0;
  const double milliseconds =
      std::isfinite(seconds) ? std::fabs(seconds) * kMillisecondsPerSecond : 0;
  return static_cast<std::uint32_t>(std::fmod(milliseconds, kSeedRange));
}

}  // namespace volutrix
