// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace volutrix::bench {

// The trivial key window's fills as 0xRRGGBB, in the order it shows them: the first from the start,
// the next at every key press. The key-to-visible benchmark reads the screen back for the same.
inline constexpr std::array<std::uint32_t, 2> kTrivialKeyColours = {0x55FF55, 0xFF5555};

}  // namespace volutrix::bench
