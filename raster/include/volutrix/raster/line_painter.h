// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "volutrix/raster/pixel_grid.h"

namespace volutrix::raster {

// A line between the centres of two pixels, both included.
struct PixelLine {
  int x0, y0, x1, y1;
};

// The smallest box that holds the line's pixels.
inline PixelBox BoxOf(const PixelLine& line) {
  return {std::min(line.x0, line.x1), std::min(line.y0, line.y1), std::max(line.x0, line.x1),
          std::max(line.y0, line.y1)};
}

// The line between the pixels nearest to two points given in pixel coordinates, when both of those
// pixels lie on a grid of `width` x `height`; nothing when either lies off it, or a coordinate is
// not a number.
inline std::optional<PixelLine> PixelLineOnGrid(double x0, double y0, double x1, double y1,
                                                int width, int height) {
  // Tested before rounding, so that no coordinate far off or not a number is rounded.
  const auto near = [&](double x, double y) { return x > -1 && x < width && y > -1 && y < height; };
  if (!near(x0, y0) || !near(x1, y1))
    return std::nullopt;
  // Halves to even, as lrint rounds in the default rounding mode.
  const PixelLine line{int(std::lrint(x0)), int(std::lrint(y0)), int(std::lrint(x1)),
                       int(std::lrint(y1))};
  const auto onGrid = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
  if (!onGrid(line.x0, line.y0) || !onGrid(line.x1, line.y1))
    return std::nullopt;
  return line;
}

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

// The whole walk of a line, from its first end to its second.
inline Walk WalkOf(const IntegerLine& line) {
  const std::int64_t dx = line.x1 - line.x0, dy = line.y1 - line.y0;
  const std::int64_t lengthX = std::abs(dx), lengthY = std::abs(dy);
  const bool alongX = lengthX >= lengthY;
  const std::int64_t steps = std::max(lengthX, lengthY);
  // With the shorter coordinate falling, a half must round the other way than with it rising.
  const std::int64_t minorDelta = alongX ? dy : dx;
  const std::int64_t halfBias = minorDelta < 0 ? 1 : 0;
  return {.x = line.x0,
          .y = line.y0,
          .pixels = steps + 1,
          .alongX = alongX,
          .stepX = dx < 0 ? -1 : 1,
          .stepY = dy < 0 ? -1 : 1,
          .error = -steps - halfBias,
          .errorGrowth = 2 * std::min(lengthX, lengthY),
          .errorFall = 2 * steps};
}

// The stretch of the walk of a line between any two points that lies on a grid of `width` x
// `height`, and its box in `painted`; false when no pixel of it does or a coordinate is not finite.
bool WalkOnGrid(double x0, double y0, double x1, double y1, int width, int height, Walk& walk,
                PixelBox& painted);

// Paints every pixel of the walk, from its first. The walk is a copy of its own: the stores of a
// byte painter may alias anything they can reach, and the loop would read a shared walk again
// after every pixel.
template <typename Pixel>
void PaintWalk(PixelGrid<Pixel> grid, const Walk walk, Pixel colour) {
  const std::ptrdiff_t stepX = walk.stepX, stepY = walk.stepY * grid.stride;
  const std::ptrdiff_t majorStep = walk.alongX ? stepX : stepY;
  const std::ptrdiff_t minorStep = walk.alongX ? stepY : stepX;
  Pixel* pixel = grid.pixels + walk.y * grid.stride + walk.x;
  std::int64_t error = walk.error;
  for (std::int64_t i = 0; i < walk.pixels; ++i) {
    *pixel = colour;
    pixel += majorStep;
    error += walk.errorGrowth;
    if (error >= 0) {
      pixel += minorStep;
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
  line_detail::Walk walk;
  PixelBox painted;
  if (!line_detail::WalkOnGrid(x0, y0, x1, y1, grid.width, grid.height, walk, painted))
    return {};
  line_detail::PaintWalk(grid, walk, colour);
  return painted;
}

}  // namespace volutrix::raster
