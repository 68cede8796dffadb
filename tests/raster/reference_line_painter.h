// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace volutrix::raster::reference {

// The console's first line painter, kept unchanged as the measure of which pixels a line covers:
// a division per pixel, but plainly right. It reports each pixel to `plot(x, y)` instead of
// writing it, so that a test sees exactly which pixels it covers.

// Lines are cut to this far around the grid before their ends are rounded.
constexpr double kFarMargin = 4096;

// Liang-Barsky, the cut end put exactly on the edge that cut it.
inline bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double left, double top,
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
    const double startX = x0, startY = y0;
    x = onX ? edges[edge] : startX + t * dx;
    y = onX ? startY + t * dy : edges[edge];
  };
  double newX0 = x0, newY0 = y0, newX1 = x1, newY1 = y1;
  cut(t0, edge0, newX0, newY0);
  cut(t1, edge1, newX1, newY1);
  x0 = newX0, y0 = newY0, x1 = newX1, y1 = newY1;
  return true;
}

// floor((2a + n) / 2n) for n > 0: a/n rounded to nearest, halves up.
inline std::int64_t RoundedQuotient(std::int64_t a, std::int64_t n) {
  const std::int64_t numerator = 2 * a + n, denominator = 2 * n;
  std::int64_t quotient = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0)
    --quotient;
  return quotient;
}

template <class Plot>
void PaintIntegerLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width,
                      int height, Plot&& plot) {
  const bool alongX = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  const std::int64_t major0 = alongX ? x0 : y0, minor0 = alongX ? y0 : x0;
  const std::int64_t majorDelta = alongX ? x1 - x0 : y1 - y0;
  const std::int64_t minorDelta = alongX ? y1 - y0 : x1 - x0;
  const std::int64_t majorLimit = alongX ? width : height;
  const std::int64_t minorLimit = alongX ? height : width;
  const std::int64_t steps = std::llabs(majorDelta);
  const std::int64_t direction = majorDelta < 0 ? -1 : 1;

  std::int64_t first = direction > 0 ? -major0 : major0 - (majorLimit - 1);
  std::int64_t last = direction > 0 ? majorLimit - 1 - major0 : major0;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, steps);
  if (steps > 0 && minorDelta != 0) {
    double a = (-0.5 - double(minor0)) * double(steps) / double(minorDelta);
    double b = (double(minorLimit) - 0.5 - double(minor0)) * double(steps) / double(minorDelta);
    if (a > b)
      std::swap(a, b);
    first = std::max(first, std::int64_t(std::floor(a)) - 1);
    last = std::min(last, std::int64_t(std::ceil(b)) + 1);
  }
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t major = major0 + direction * i;
    const std::int64_t minor =
        steps == 0 ? minor0 : minor0 + RoundedQuotient(i * minorDelta, steps);
    if (minor < 0 || minor >= minorLimit)
      continue;
    plot(int(alongX ? major : minor), int(alongX ? minor : major));
  }
}

template <class Plot>
void PaintLine(double x0, double y0, double x1, double y1, int width, int height, Plot&& plot) {
  if (!ClipToBox(x0, y0, x1, y1, -kFarMargin, -kFarMargin, width - 1 + kFarMargin,
                 height - 1 + kFarMargin)) {
    return;
  }
  if (std::isnan(x0 + y0 + x1 + y1))
    return;
  PaintIntegerLine(std::lrint(x0), std::lrint(y0), std::lrint(x1), std::lrint(y1), width, height,
                   plot);
}

}  // namespace volutrix::raster::reference
