// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "volutrix/geometry/colours.h"

namespace volutrix {

enum class ColourKind { Palette, Rgb };

// The numeric character of an edition. One plan and one drawing algorithm serve both editions;
// these types are all that tells them apart.
//
// The console edition holds every real in single precision. Its profile values never exceed 500,
// so 16 bits hold them.
struct ConsoleEdition {
  using Real = float;
  using Draw = float;
  using Ratio = float;
  using ProfileValue = std::int16_t;
  using ArmColour = PaletteColour;
  static constexpr ColourKind colourKind = ColourKind::Palette;
};

// The windowed edition holds the random draws and the ratio in single precision and every other
// real in double precision. Its profile reaches twice the base radius, which a large window
// pushes past 16 bits, so the profile is held in 32 bits.
struct WindowedEdition {
  using Real = double;
  using Draw = float;
  using Ratio = float;
  using ProfileValue = std::int32_t;
  using ArmColour = RgbReals<double>;
  static constexpr ColourKind colourKind = ColourKind::Rgb;
};

}  // namespace volutrix
