// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

namespace volutrix::testing {

// A seeded source of uniform floats in [0, 1) for tests that need many plausible draws: 24 random
// bits scaled by 2^-24, so no value reaches 1.
class UniformRandom {
 public:
  explicit UniformRandom(std::uint32_t seed) : engine_(seed) {}
  float operator()() { return static_cast<float>(engine_() >> 8) * 0x1p-24f; }

 private:
  std::mt19937 engine_;
};

}  // namespace volutrix::testing
