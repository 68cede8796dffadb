// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/geometry/picture_constants.h"

namespace volutrix::window {

// The captions that are the button's state, and the timer intervals of the two modes.
inline constexpr const char* kMenuCaption = "> Menu";
inline constexpr const char* kStopCaption = "&Stop";
inline constexpr const char* kContinueCaption = "&Continue";
inline constexpr const char* kEndCaption = "&End";

inline constexpr int kRotatingInterval = 1;    // draw, or draw again, at once
inline constexpr int kFractalInterval = 1000;  // one fractal picture per tick

}  // namespace volutrix::window
