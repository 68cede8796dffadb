// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace volutrix {

// A console colour: an index 0..15 into the standard 16-colour PC palette.
using PaletteColour = std::uint8_t;
// The bits of a palette colour that choose it; whatever else a value carries is never shown.
inline constexpr PaletteColour kPaletteColourMask = 0x0F;

// The standard PC palette that the console's colours 0..15 stand for, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A windowed colour as the toolkit draws it.
struct RgbColour {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// A windowed arm colour as the plan keeps it: three reals in [0, 255), turned into an RgbColour
// only when a segment is drawn.
template <class Real>
struct RgbReals {
  Real red = 0;
  Real green = 0;
  Real blue = 0;
  friend bool operator==(const RgbReals&, const RgbReals&) = default;
};

// The colour a windowed segment is drawn in: each of the arm's reals rounded half to even.
RgbColour ToRgbColour(const RgbReals<double>& colour);

}  // namespace volutrix
