// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

namespace volutrix {

// The windowed edition's one random generator: uniform single-precision reals in [0, 1), seeded
// once when the window loads. 24 random bits scaled by 2^-24, so that no draw rounds up to 1. It
// lives beside the geometry so that a seed's pictures can be made again without a window.
class WindowRandom {
 public:
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  float operator()() { return static_cast<float>(engine_() >> kDroppedBits) * kScale; }
  // Throws `count` draws away, as if they had been taken.
  void Skip(std::uint64_t count) { engine_.discard(count); }

 private:
  static constexpr int kDroppedBits = 40;
  static constexpr float kScale = 0x1p-24f;
  std::mt19937_64 engine_;
};

}  // namespace volutrix
