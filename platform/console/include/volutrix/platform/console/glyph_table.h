// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace volutrix {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One 8x16 text cell: a byte per row, the leftmost pixel in the highest bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// The glyphs of the console font by Latin-1 code, made from a console font at build time.
extern const std::array<Glyph, 256> kGlyphs;

}  // namespace volutrix
