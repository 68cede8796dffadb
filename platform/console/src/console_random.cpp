// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_random.h"

#include <cmath>
#include <cstdint>

namespace volutrix {

namespace {

// Seeds a generator from a time in milliseconds and scales its output to a float.
constexpr double kMillisecondsPerSecond = 1000;
constexpr double kSeedRange = 4294967296.0;
constexpr int kBitsBeyondAFloat = 8;

}  // namespace

void ConsoleRandom::Seed(double seconds) {
  // Both -2 and 2 give 2000; infinity and NaN give 0.
  const double milliseconds =
      std::isfinite(seconds) ? std::fabs(seconds) * kMillisecondsPerSecond : 0;
  // The remainder keeps the conversion to 32 bits in range.
  generator_.seed(static_cast<std::uint32_t>(std::fmod(milliseconds, kSeedRange)));
}

float ConsoleRandom::Next() {
  return static_cast<float>(generator_() >> kBitsBeyondAFloat) * 0x1p-24f;
}

}  // namespace volutrix
