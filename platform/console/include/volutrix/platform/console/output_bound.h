// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace volutrix {

// The most output pixels the program draws into (128 MiB of them at 32 bits), more than an 8K
// screen: whatever size of window another client makes, memory and the work of a present stay
// within this.
inline constexpr std::int64_t kLargestOutputPixels = std::int64_t{1} << 25;

}  // namespace volutrix
