// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "volutrix/raster/pixel_grid.h"

namespace volutrix::raster {

namespace line_detail {

// A line between pixel centres, its ends far enough inside the reach of the walk that no
// arithmetic of the walk can overflow.
struct IntegerLine {
  std::int64_t x0, y0, x1, y1;
};

// The walk of every line: along its longer axis one pixel per step, the shorter coordinate the
// exact slope's value rounded to the nearest pixel, halves towards the larger coordinate. An
// error term kept in integers tells when the shorter coordinate moves, so that no step divides:
// it grows by `errorGrowth` a step, and once it is no longer negative the shorter coordinate
// moves and it falls by `errorFall`.
struct Walk {
  std::int64_t x, y;  // the first pixel painted
  std::int64_t pixels;
  bool alongX;
  int stepX, stepY;  // each +1 or -1
  std::int64_t error, errorGrowth, errorFall;
};

// The walk of a line with both ends on the grid, from its first end to its second.
inline Walk WalkOf(const IntegerLine& line) {
  const std::int64_t dx = line.x1 - line.x0, dy = line.y1 - line.y0;
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t steps = alongX ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minorDelta = alongX ? dy : dx;
  // With the shorter coordinate falling, a half must round the other way than with it rising.
  const std::int64_t halfBias = minorDelta < 0 ? 1 : 0;
  return {line.x0,         line.y0,         steps + 1,         alongX,
          dx < 0 ? -1 : 1, dy < 0 ? -1 : 1, -steps - halfBias, 2 * std::llabs(minorDelta),
          2 * steps};
}

// Rounds the ends of a line that does not lie on the grid (halves to even), after cutting it to a
// wide box around the grid, and finds the stretch of its walk that lies on the grid; false when
// no pixel of it does or a coordinate is not finite. `painted` gets that stretch's box.
bool WalkOutlyingLine(double x0, double y0, double x1, double y1, int width, int height, Walk& walk,
                      PixelBox& painted);

// lrint in the default rounding mode (nearest, halves to even) for |value| below 2^51, without a
// call into the maths library: adding 1.5·2^52 leaves the sum no bits for a fraction, so the
// addition itself rounds, and taking it away again is exact.
inline std::int64_t RoundToNearest(double value) {
  constexpr double kNoFractionBits = 0x1.8p52;
  return std::int64_t((value + kNoFractionBits) - kNoFractionBits);
}

template <typename Pixel>
void PaintWalk(PixelGrid<Pixel> grid, const Walk& walk, Pixel colour) {
  const std::ptrdiff_t stepX = walk.stepX, stepY = walk.stepY * grid.stride;
  const std::ptrdiff_t majorStep = walk.alongX ? stepX : stepY;
  const std::ptrdiff_t minorStep = walk.alongX ? stepY : stepX;
  std::ptrdiff_t offset = walk.y * grid.stride + walk.x;
  std::int64_t error = walk.error;
  for (std::int64_t left = walk.pixels;;) {
    grid.pixels[offset] = colour;
    if (--left == 0)
      break;
    offset += majorStep;
    error += walk.errorGrowth;
    if (error >= 0) {
      offset += minorStep;
      error -= walk.errorFall;
    }
  }
}

}  // namespace line_detail

// Paints a solid line one pixel wide between two points given in pixel coordinates (pixel (x, y)
// covers x - 0.5 to x + 0.5), both ends included, cut at the grid's edge: a cut line paints
// exactly the pixels of the whole line that lie on the grid. The ends are rounded to the nearest
// pixel, halves to even; the line then takes one pixel per step along its longer axis, the other
// coordinate rounded from the exact slope between the rounded ends, halves towards the larger
// coordinate. Coordinates of any size are safe: a line far off costs next to nothing, and one with
// an end that is infinite or not a number, or ends so far apart that their distance overflows a
// double, paints nothing. Returns the box of what it painted.
template <typename Pixel>
PixelBox PaintLine(PixelGrid<Pixel> grid, double x0, double y0, double x1, double y1,
                   Pixel colour) {
  const double right = grid.width - 1, bottom = grid.height - 1;
  line_detail::Walk walk;
  PixelBox painted;
  // A line inside the grid, by far the most common, needs no cut; every test fails on a NaN.
  if (x0 >= 0 && x0 <= right && y0 >= 0 && y0 <= bottom && x1 >= 0 && x1 <= right && y1 >= 0 &&
      y1 <= bottom) {
    const line_detail::IntegerLine line{
        line_detail::RoundToNearest(x0), line_detail::RoundToNearest(y0),
        line_detail::RoundToNearest(x1), line_detail::RoundToNearest(y1)};
    walk = line_detail::WalkOf(line);
    painted = {int(std::min(line.x0, line.x1)), int(std::min(line.y0, line.y1)),
               int(std::max(line.x0, line.x1)), int(std::max(line.y0, line.y1))};
  } else if (!line_detail::WalkOutlyingLine(x0, y0, x1, y1, grid.width, grid.height, walk,
                                            painted)) {
    return {};
  }
  line_detail::PaintWalk(grid, walk, colour);
  return painted;
}

}  // namespace volutrix::raster
