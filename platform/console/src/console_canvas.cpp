// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_canvas.h"

namespace volutrix {

// Points go to the screen until SetLogicalWindow is called on a sharp canvas, and from then until
// Reset to the sharp picture.
void ConsoleCanvas::Reset() {
  screen_.Reset();
  picture_.Clear();
  showsSharp_ = false;
}

void ConsoleCanvas::Clear() {
  screen_.Clear();
  if (showsSharp_)
    picture_.Clear();
}

void ConsoleCanvas::SetLogicalWindow() {
  screen_.SetLogicalWindow();
  // A repeated call keeps what is already plotted.
  if (sharp_ && !showsSharp_) {
    showsSharp_ = true;
    picture_.Clear();
  }
}

void ConsoleCanvas::PlotPoint(float x, float y, PaletteColour colour) {
  if (showsSharp_)
    picture_.PlotPoint(x, y, colour);
  else
    screen_.PlotPoint(x, y, colour);
}

}  // namespace volutrix
