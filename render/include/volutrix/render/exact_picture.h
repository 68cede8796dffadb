// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "volutrix/geometry/colours.h"
#include "volutrix/geometry/edition.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/render/picture_writer.h"

namespace volutrix::render {

// A console picture as corvenal's screen holds it: 640x480 palette indices, shown `factor` times
// larger, each pixel a square of factor x factor, the background in its own colour.
struct ExactPicture {
  int factor = 1;
  std::uint32_t background = 0;  // 0xRRGGBB, in place of palette colour 0
  std::vector<PaletteColour> pixels;
};

// Paints the plan's whole picture with the console's own line painter and logical window, pixel
// for pixel as corvenal shows it.
ExactPicture PaintExactPicture(FractalSpiralPlan<ConsoleEdition>& plan, int factor,
                               std::uint32_t background);

// Writes the picture to `file` as `kind`: a PNG pixel for pixel, an SVG or PDF as one image drawn
// with square pixels. Returns an empty text, or why it failed.
std::string WriteExactPicture(std::FILE* file, FileKind kind, const ExactPicture& picture);

}  // namespace volutrix::render
