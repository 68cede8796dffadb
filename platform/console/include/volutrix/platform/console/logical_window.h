// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "volutrix/geometry/picture_constants.h"

namespace volutrix::logical_window {

// A point of the logical window (kConsoleLogicalLeft and the rest) maps exactly to the screen's
// pixels as ((x + 320) * 639 / 640, (240 - y) * 479 / 480) in doubles.

// The same mapping in single precision and as a product, for a line's ends that lie on the screen:
// no division, and never more than 2^-13 pixels from the exact mapping there.
inline constexpr float kLeftOffset = -float(kConsoleLogicalLeft);
inline constexpr float kTopOffset = float(kConsoleLogicalTop);

// Such a mapped coordinate is rounded to the nearest 2^-kFractionBits by adding
// 1.5 * 2^(23 - kFractionBits), which leaves the sum no more binary places; the sum's low bits are
// then the coordinate in those units. A coordinate far off, infinite or not a number gives bits
// that lie far off the screen too.
inline constexpr int kFractionBits = 8;
inline constexpr std::uint32_t kHalfPixel = std::uint32_t{1} << (kFractionBits - 1);
inline constexpr std::uint32_t kFractionMask = (std::uint32_t{1} << kFractionBits) - 1;
inline constexpr float kFixedPointBias = 0x1.8p23f / float(std::uint32_t{1} << kFractionBits);

// A line's ends, (x1, y1, x2, y2), all four at once in the processor's vector registers.
using Coordinates = float __attribute__((vector_size(16)));
using Ends = std::int32_t __attribute__((vector_size(16)));

// Coordinates mapped by the product, in fixed point, with half a pixel added: their whole pixels
// are then their nearest pixels. No fraction at all means that a coordinate lay on the middle
// between two pixels, nearer than the product's error can tell apart: such an end is left to the
// exact mapping, which rounds halves to even. Any other end has the exact mapping's nearest pixel.
inline Ends Round(Coordinates mapped) {
  constexpr Coordinates kBias{kFixedPointBias, kFixedPointBias, kFixedPointBias, kFixedPointBias};
  using Bits = std::uint32_t __attribute__((vector_size(16)));
  return Ends(std::bit_cast<Bits>(mapped + kBias) - std::bit_cast<Bits>(kBias) + kHalfPixel);
}

// The whole pixels of ends so rounded.
inline Ends Pixels(Ends rounded) {
  return rounded >> kFractionBits;
}

// Whether no lane has a bit set: one test of them all, where a test a lane would be a branch each.
inline bool NoneSet(Ends lanes) {
  const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(lanes);
  return (halves[0] | halves[1]) == 0;
}

}  // namespace volutrix::logical_window
