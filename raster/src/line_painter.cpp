// SPDX-License-Identifier: MIT
#include "volutrix/raster/line_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace volutrix::raster::line_detail {

namespace {

// Lines are cut to this far around the grid before their ends are rounded, so that the integer
// walk never meets a coordinate it cannot hold; what lies beyond is off the grid anyway.
constexpr double kFarMargin = 4096;

// Liang-Barsky: cuts the segment p0-p1 to the box; false when nothing of it lies inside. A cut end
// is put exactly on the edge that cut it, so that even a line of huge coordinates keeps its place
// along that edge.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double left, double top,
               double right, double bottom) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  const double edges[4] = {left, right, top, bottom};
  double t0 = 0, t1 = 1;
  int edge0 = -1, edge1 = -1;
  for (int edge = 0; edge < 4; ++edge) {
    if (p[edge] == 0) {
      if (q[edge] < 0)
        return false;
      continue;
    }
    const double t = q[edge] / p[edge];
    if (p[edge] < 0 && t > t0) {
      t0 = t;
      edge0 = edge;
    } else if (p[edge] > 0 && t < t1) {
      t1 = t;
      edge1 = edge;
    }
    if (t0 > t1)
      return false;
  }
  const auto cut = [&](double t, int edge, double& x, double& y) {
    if (edge < 0)
      return;
    const bool onX = edge < 2;
    x = onX ? edges[edge] : x0 + t * dx;
    y = onX ? y0 + t * dy : edges[edge];
  };
  double newX0 = x0, newY0 = y0, newX1 = x1, newY1 = y1;
  cut(t0, edge0, newX0, newY0);
  cut(t1, edge1, newX1, newY1);
  x0 = newX0, y0 = newY0, x1 = newX1, y1 = newY1;
  return true;
}

}  // namespace

bool WalkOnGrid(double x0, double y0, double x1, double y1, int width, int height, Walk& walk,
                PixelBox& painted) {
  // A line between two pixels of the grid, by far the most common, needs no cut.
  if (const std::optional<PixelLine> onGrid = PixelLineOnGrid(x0, y0, x1, y1, width, height)) {
    walk = WalkOf({onGrid->x0, onGrid->y0, onGrid->x1, onGrid->y1});
    painted = BoxOf(*onGrid);
    return true;
  }
  const double left = -kFarMargin, top = -kFarMargin;
  const double right = width - 1 + kFarMargin, bottom = height - 1 + kFarMargin;
  // Every test fails on a coordinate that is not a number.
  const auto withinReach = [&](double x, double y) {
    return x >= left && x <= right && y >= top && y <= bottom;
  };
  if (!withinReach(x0, y0) || !withinReach(x1, y1)) {
    // An infinite end is no place to draw to; the cut could not bring it within reach either.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
      return false;
    if (!ClipToBox(x0, y0, x1, y1, left, top, right, bottom))
      return false;
    // Ends whose distance overflows a double escape the cut; they are out of any picture's reach.
    if (!withinReach(x0, y0) || !withinReach(x1, y1))
      return false;
  }
  // Halves to even, as lrint rounds in the default rounding mode.
  const IntegerLine line{std::llrint(x0), std::llrint(y0), std::llrint(x1), std::llrint(y1)};
  const Walk whole = WalkOf(line);
  const std::int64_t steps = whole.pixels - 1;
  // Not both ends are on the grid, so a line of one pixel lies off it.
  if (steps == 0)
    return false;

  // In the walk's own terms: `major` steps by one, `minor` follows the slope.
  const std::int64_t major0 = whole.alongX ? line.x0 : line.y0;
  const std::int64_t minor0 = whole.alongX ? line.y0 : line.x0;
  const std::int64_t majorDirection = whole.alongX ? whole.stepX : whole.stepY;
  const std::int64_t minorDirection = whole.alongX ? whole.stepY : whole.stepX;
  const std::int64_t minorDelta = whole.alongX ? line.y1 - line.y0 : line.x1 - line.x0;
  const std::int64_t majorLimit = whole.alongX ? width : height;
  const std::int64_t minorLimit = whole.alongX ? height : width;

  // Steps i whose major coordinate major0 + direction·i lies on the grid.
  std::int64_t first = majorDirection > 0 ? -major0 : major0 - (majorLimit - 1);
  std::int64_t last = majorDirection > 0 ? majorLimit - 1 - major0 : major0;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, steps);
  if (minorDelta != 0) {
    // ... and whose minor coordinate can: one step of slack either side, settled below.
    double a = (-0.5 - double(minor0)) * double(steps) / double(minorDelta);
    double b = (double(minorLimit) - 0.5 - double(minor0)) * double(steps) / double(minorDelta);
    if (a > b)
      std::swap(a, b);
    first = std::max(first, std::int64_t(std::floor(a)) - 1);
    last = std::min(last, std::int64_t(std::ceil(b)) + 1);
  }
  // The minor coordinate moves monotonically, so the steps on the grid are one unbroken stretch.
  const std::int64_t halfBias = minorDelta < 0 ? 1 : 0;
  const auto numerator = [&](std::int64_t i) { return i * whole.errorGrowth + steps - halfBias; };
  const auto minorAt = [&](std::int64_t i) {
    return minor0 + minorDirection * (numerator(i) / whole.errorFall);
  };
  const auto minorOnGrid = [&](std::int64_t i) {
    const std::int64_t minor = minorAt(i);
    return minor >= 0 && minor < minorLimit;
  };
  while (first <= last && !minorOnGrid(first))
    ++first;
  while (last >= first && !minorOnGrid(last))
    --last;
  if (first > last)
    return false;

  const auto pixelAt = [&](std::int64_t i) {
    const std::int64_t major = major0 + majorDirection * i, minor = minorAt(i);
    return std::pair{whole.alongX ? major : minor, whole.alongX ? minor : major};
  };
  const auto [firstX, firstY] = pixelAt(first);
  const auto [lastX, lastY] = pixelAt(last);
  walk = whole;
  walk.x = firstX;
  walk.y = firstY;
  walk.pixels = last - first + 1;
  walk.error = numerator(first) % whole.errorFall - whole.errorFall;
  painted = {int(std::min(firstX, lastX)), int(std::min(firstY, lastY)),
             int(std::max(firstX, lastX)), int(std::max(firstY, lastY))};
  return true;
}

}  // namespace volutrix::raster::line_detail
