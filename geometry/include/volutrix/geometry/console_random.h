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

// Programs started in the same millisecond read the same clock: a screensaver daemon starts one
// on every monitor at once. Mixed with `apart`, something that differs between them (the process
// and the window it draws in), the clock's seed differs too; an `apart` of 0 leaves it as it is.
inline std::uint32_t ConsoleSeedApart(std::uint32_t clockSeed, std::uint64_t apart) {
  if (apart == 0)
    return clockSeed;
  // splitmix64's finaliser: every bit of its input moves about half the bits of its output.
  const auto spread = [](std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9U;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBU;
    return z ^ (z >> 31);
  };
  const std::uint64_t mixed = spread(spread(clockSeed) ^ apart);
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

}  // namespace volutrix
