// SPDX-License-Identifier: MIT
#include "volutrix/render/segment_runs.h"

#include <algorithm>

#include "volutrix/geometry/picture_constants.h"
#include "volutrix/render/picture_source.h"

namespace volutrix::render {

namespace {

// Works out the scales and offsets that map a picture's coordinates to pixels.
constexpr double kMiddle = 0.5;

}  // namespace

PixelMapping ConsoleMapping(int width, int height) {
  // The smaller ratio serves both axes, so the whole logical area fits undistorted; y is negated
  // to flip it.
  const double scale = std::min(width / kConsoleLogicalWidth, height / kConsoleLogicalHeight);
  return {scale, -scale, width * kMiddle, height * kMiddle};
}

PixelMapping WindowMapping() {
  return {1 / kTwipsPerPixelAt96Dpi, 1 / kTwipsPerPixelAt96Dpi, 0, 0};
}

}  // namespace volutrix::render
