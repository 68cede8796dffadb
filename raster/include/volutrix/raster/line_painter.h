// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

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

// `ifSet` where `mask` is all ones, `ifClear` where it is all zeros. A picture's segments point
// every way at random, so the painter chooses between axes and directions so, never by a branch
// that the processor would mispredict half the time (a compiler may turn a plain `?:` into one).
constexpr std::int64_t Select(std::int64_t mask, std::int64_t ifSet, std::int64_t ifClear) {
  return (ifSet & mask) | (ifClear & ~mask);
}

// std::llabs, which is not constexpr, for the short lines' table.
constexpr std::int64_t Magnitude(std::int64_t a) {
  return a < 0 ? -a : a;
}

// The walk of a line with both ends on the grid, from its first end to its second.
constexpr Walk WalkOf(const IntegerLine& line) {
  const std::int64_t dx = line.x1 - line.x0, dy = line.y1 - line.y0;
  const std::int64_t lengthX = Magnitude(dx), lengthY = Magnitude(dy);
  const bool alongX = lengthX >= lengthY;
  const std::int64_t steps = std::max(lengthX, lengthY);
  // With the shorter coordinate falling, a half must round the other way than with it rising.
  const std::int64_t halfBias = Select(-std::int64_t{alongX}, dy, dx) < 0 ? 1 : 0;
  return {line.x0,         line.y0,         steps + 1,         alongX,
          dx < 0 ? -1 : 1, dy < 0 ? -1 : 1, -steps - halfBias, 2 * std::min(lengthX, lengthY),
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

// Gives `paint` the place of every pixel of the walk, from its first, in a grid whose rows lie
// `stride` apart and whose pixels lie `pixelStep` apart along a row: pixel (x, y) at
// y·stride + x·pixelStep.
template <typename Paint>
constexpr void VisitWalk(const Walk& walk, std::ptrdiff_t stride, std::ptrdiff_t pixelStep,
                         Paint paint) {
  const std::ptrdiff_t stepX = walk.stepX * pixelStep, stepY = walk.stepY * stride;
  const std::ptrdiff_t majorStep = Select(-std::int64_t{walk.alongX}, stepX, stepY);
  const std::ptrdiff_t minorStep = stepX + stepY - majorStep;
  // Held apart from the walk: a painter's byte stores may alias anything it can reach in memory,
  // and the loop would read them again after every pixel.
  const std::int64_t errorGrowth = walk.errorGrowth, errorFall = walk.errorFall;
  std::ptrdiff_t offset = walk.y * stride + walk.x * pixelStep;
  std::int64_t error = walk.error;
  for (std::int64_t left = walk.pixels;;) {
    paint(offset);
    if (--left == 0)
      break;
    offset += majorStep;
    error += errorGrowth;
    if (error >= 0) {
      offset += minorStep;
      error -= errorFall;
    }
  }
}

template <typename Pixel>
constexpr void PaintWalk(PixelGrid<Pixel> grid, const Walk& walk, Pixel colour) {
  Pixel* const pixels = grid.pixels;
  VisitWalk(walk, grid.stride, 1,
            [pixels, colour](std::ptrdiff_t offset) { pixels[offset] = colour; });
}

// Nearly all of a picture's segments (96%) reach at most kShortReach pixels along either axis.
// Their walks are taken once, into a table: such a line is then kShortPixels stores at the table's
// places, with no set-up and no loop whose end the processor would have to guess. A walk of fewer
// pixels repeats its last one, which paints nothing new. Eight stores cost a picture's lines of
// 2.8 pixels on average less than a shorter reach with more of them left to the loop.
inline constexpr int kShortReach = 7;
inline constexpr int kShortPixels = kShortReach + 1;
inline constexpr int kShortSide = 2 * kShortReach + 1;
inline constexpr int kShortWalkCount = kShortSide * kShortSide;

// The short walk from a line's first end to its second, `dx` and `dy` pixels away.
constexpr std::size_t ShortWalkIndex(int dx, int dy) {
  return std::size_t((dy + kShortReach) * kShortSide + dx + kShortReach);
}

// Each short walk's pixels, from its first, relative to it.
struct ShortWalk {
  std::array<std::int8_t, kShortPixels> x, y;
};

constexpr std::array<ShortWalk, kShortWalkCount> ShortWalks() {
  std::array<ShortWalk, kShortWalkCount> walks{};
  for (int dy = -kShortReach; dy <= kShortReach; ++dy) {
    for (int dx = -kShortReach; dx <= kShortReach; ++dx) {
      ShortWalk& walk = walks[ShortWalkIndex(dx, dy)];
      // Walked in a grid of the table's side, from its middle, each place read back as x and y.
      int count = 0;
      VisitWalk(WalkOf({kShortReach, kShortReach, kShortReach + dx, kShortReach + dy}), kShortSide,
                1, [&](std::ptrdiff_t place) {
                  for (int i = count++; i < kShortPixels; ++i) {
                    walk.x[std::size_t(i)] = std::int8_t(place % kShortSide - kShortReach);
                    walk.y[std::size_t(i)] = std::int8_t(place / kShortSide - kShortReach);
                  }
                });
    }
  }
  return walks;
}

// A longer line costs its loop anyway; kept out of line, it leaves a short line's caller the
// registers it needs.
template <typename Paint>
[[gnu::noinline]] void VisitLongLine(std::ptrdiff_t stride, std::ptrdiff_t pixelStep, int x0,
                                     int y0, int x1, int y1, Paint paint) {
  VisitWalk(WalkOf({x0, y0, x1, y1}), stride, pixelStep, paint);
}

}  // namespace line_detail

// Where the pixels of every short line lie in memory, from the line's first pixel, in grids whose
// rows are `stride` apart and whose pixels are `pixelStep` apart along a row (in the grid's own
// unit of place: a pixel, or a byte): made once for a grid (at compile time where its steps are
// constants), it spares a short line every multiplication.
struct ShortLineOffsets {
  std::array<std::array<std::int32_t, line_detail::kShortPixels>, line_detail::kShortWalkCount>
      offsets;
};

constexpr ShortLineOffsets ShortLineOffsetsFor(std::ptrdiff_t stride,
                                               std::ptrdiff_t pixelStep = 1) {
  constexpr auto kWalks = line_detail::ShortWalks();
  ShortLineOffsets lines{};
  for (std::size_t walk = 0; walk < kWalks.size(); ++walk) {
    for (std::size_t i = 0; i < std::size_t{line_detail::kShortPixels}; ++i)
      lines.offsets[walk][i] =
          std::int32_t(kWalks[walk].y[i] * stride + kWalks[walk].x[i] * pixelStep);
  }
  return lines;
}

// Gives `paint` the place of every pixel of the line between the centres of two pixels, both on
// the grid, both included: the pixels that PaintPixelLine paints for those ends, pixel (x, y) at
// y·stride + x·pixelStep in a grid whose steps `shortLines` was made for. A short line's last pixel
// may be given more than once. Always inlined: a short line costs little more than a call.
template <typename Paint>
[[gnu::always_inline]] inline void VisitPixelLine(const ShortLineOffsets& shortLines,
                                                  std::ptrdiff_t stride, std::ptrdiff_t pixelStep,
                                                  int x0, int y0, int x1, int y1, Paint paint) {
  const int dx = x1 - x0, dy = y1 - y0;
  const auto withinReach = [](int d) {
    return unsigned(d + line_detail::kShortReach) < unsigned(line_detail::kShortSide);
  };
  if (withinReach(dx) && withinReach(dy)) {
    const std::ptrdiff_t first = y0 * stride + x0 * pixelStep;
    for (const std::int32_t offset : shortLines.offsets[line_detail::ShortWalkIndex(dx, dy)])
      paint(first + offset);
  } else {
    line_detail::VisitLongLine(stride, pixelStep, x0, y0, x1, y1, paint);
  }
}

// Paints the line between the centres of two pixels, both on the grid, both included, taking the
// same pixels as PaintLine does for those ends; `shortLines` must be made for the grid's stride.
template <typename Pixel>
[[gnu::always_inline]] inline void PaintPixelLine(PixelGrid<Pixel> grid,
                                                  const ShortLineOffsets& shortLines, int x0,
                                                  int y0, int x1, int y1, Pixel colour) {
  Pixel* const pixels = grid.pixels;
  VisitPixelLine(shortLines, grid.stride, 1, x0, y0, x1, y1,
                 [pixels, colour](std::ptrdiff_t offset) { pixels[offset] = colour; });
}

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
