// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <concepts>

namespace volutrix {

// Rounds to the nearest integer with a half going to the even neighbour. This is the rounding of
// the pictures' arithmetic throughout; std::round would send halves away from zero and give
// other pictures. Relies on the default floating-point rounding mode, which nothing changes.
template <std::floating_point Real>
long Nearest(Real x) {
  return std::lrint(x);
}

}  // namespace volutrix
