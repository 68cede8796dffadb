// SPDX-License-Identifier: MIT
#include "volutrix/geometry/colours.h"

#include "volutrix/geometry/nearest.h"

namespace volutrix {

// Each channel goes through Nearest on its own before the cast to int; no clamping to a range
// happens here.
RgbColour ToRgbColour(const RgbReals<double>& colour) {
  return {static_cast<int>(Nearest(colour.red)), static_cast<int>(Nearest(colour.green)),
          static_cast<int>(Nearest(colour.blue))};
}

}  // namespace volutrix
