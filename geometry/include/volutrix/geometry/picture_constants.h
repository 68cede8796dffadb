// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace volutrix {

// The numbers with which each program sizes, tunes and ends its pictures. They are held here,
// below both programs and the renderer, so that a rendered picture is the very one a program
// draws and can never drift from it.

// Pi as each edition computes it, as 4·atan(1): corvenal in single precision, brisan in double.
// A pi one bit apart turns every arm a little, so each edition keeps its own way of computing it.
inline float ConsolePi() {
  return 4.0f * std::atan(1.0f);
}
inline double WindowPi() {
  return 4.0 * std::atan(1.0);
}

// corvenal's screen in pixels, as its backend holds it and the renderer paints it.
inline constexpr int kConsoleScreenWidth = 640;
inline constexpr int kConsoleScreenHeight = 480;

// corvenal's logical window: x from -320 to 320 and y from -240 to 240, y up, over its 640x480
// screen.
inline constexpr double kConsoleLogicalLeft = -320;
inline constexpr double kConsoleLogicalTop = 240;
inline constexpr double kConsoleLogicalWidth = kConsoleScreenWidth;
inline constexpr double kConsoleLogicalHeight = kConsoleScreenHeight;

// A point of that logical window on the screen's pixels, in doubles: the edges of the window fall
// on the middles of the first and the last pixel. The backend and the renderer both map so, which
// makes a rendered picture the one on the screen, pixel for pixel.
inline constexpr double ConsolePixelX(float x) {
  return (double(x) - kConsoleLogicalLeft) * (kConsoleScreenWidth - 1) / kConsoleLogicalWidth;
}
inline constexpr double ConsolePixelY(float y) {
  return (kConsoleLogicalTop - double(y)) * (kConsoleScreenHeight - 1) / kConsoleLogicalHeight;
}

// corvenal: a step whose shrink is below this many logical pixels has converged.
inline constexpr float kConsoleThreshold = 0.6f;

// brisan: a step whose shrink is below this share of the base radius has converged.
inline constexpr double kWindowThresholdOfRadius = 0.001;
// brisan's figure keeps a margin of 5% of the drawing area's half size.
inline constexpr double kBaseRadiusOfHalfSize = 0.95;

// brisan's sliders: the left one sets the branching, the right one the resolution, which counts in
// steps of 90, the phases of a rosette per half turn.
inline constexpr int kBranchingMinimum = 1;
inline constexpr int kBranchingMaximum = 5;
inline constexpr int kBranchingStart = 1;
inline constexpr int kResolutionMinimum = 1;
inline constexpr int kResolutionMaximum = 12;
inline constexpr int kResolutionStart = 3;
inline constexpr int kResolutionPerStep = 90;

// brisan's seed lines give the drawing area in pixels at 96 dots per inch, the renderer's measure
// of a window picture: 15 twips a pixel.
inline constexpr double kTwipsPerPixelAt96Dpi = 15;

}  // namespace volutrix
