// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/window/form1.h"

namespace volutrix::testing {

// The pictures the window's ticks drew, told apart by how each tick left the window.
struct PictureCount {
  long ticks = 0;
  long rosettes = 0;  // complete: the tick left the pause before the next one
  long fractals = 0;  // complete: the tick returned without being asked to stop

  void CountTick(const window::Form1& form) {
    ++ticks;
    if (form.DrawMode == window::DrawMode::Rotating && form.Timer1.Interval() == 2000)
      ++rosettes;
    else if (form.DrawMode == window::DrawMode::Fractal && form.StopRequested == 0)
      ++fractals;
  }
};

}  // namespace volutrix::testing
