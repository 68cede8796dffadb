// SPDX-License-Identifier: MIT
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "volutrix/render/segment_runs.h"

namespace volutrix::render {

// A picture as antialiased vector lines: its runs in output pixels over a plain background.
struct VectorPicture {
  int width = 0;
  int height = 0;
  std::uint32_t background = 0;  // 0xRRGGBB
  double lineWidth = 1;
  std::vector<SegmentRun> runs;
};

// A line as wide as a pixel of a 480-line picture, and never thinner than one output pixel, so
// that the curves read the same at a wallpaper's size as on the console's screen.
double LineWidthFor(int width, int height);

// Paints the picture into `cairo`, whose origin is the output's top-left corner moved up by
// `bandTop` pixels; runs wholly outside the rows bandTop..bandTop+bandHeight are left out.
void PaintVectorPicture(cairo_t* cairo, const VectorPicture& picture, int bandTop, int bandHeight);

}  // namespace volutrix::render
