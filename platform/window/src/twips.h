// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace volutrix::platform {

// A run of whole pixels along one axis.
struct PixelRange {
  int start = 0;
  int length = 0;
};

// Real-valued twips above the layer, whole logical pixels in Qt: 1440 twips to the logical inch.
class Twips {
 public:
  static constexpr double kPerInch = 1440;

  Twips() = default;
  Twips(double dotsPerInchX, double dotsPerInchY)
      : perPixelX_(kPerInch / dotsPerInchX), perPixelY_(kPerInch / dotsPerInchY) {}

  double ToPixelsX(double twips) const { return twips / perPixelX_; }
  double ToPixelsY(double twips) const { return twips / perPixelY_; }
  int NearestPixelsX(double twips) const { return static_cast<int>(std::lround(ToPixelsX(twips))); }
  int NearestPixelsY(double twips) const { return static_cast<int>(std::lround(ToPixelsY(twips))); }
  // The pixels between the edges nearest to `start` and to `start + length`. Each edge is
  // rounded on its own, so that controls that touch in twips touch in pixels, at any density.
  PixelRange NearestRangeX(double start, double length) const {
    return Range(NearestPixelsX(start), NearestPixelsX(start + length));
  }
  PixelRange NearestRangeY(double start, double length) const {
    return Range(NearestPixelsY(start), NearestPixelsY(start + length));
  }
  // Enough whole pixels to cover `twips`, for sizes that must not come out below what was asked.
  int CoveringPixelsX(double twips) const { return static_cast<int>(std::ceil(ToPixelsX(twips))); }
  int CoveringPixelsY(double twips) const { return static_cast<int>(std::ceil(ToPixelsY(twips))); }
  double FromPixelsX(double pixels) const { return pixels * perPixelX_; }
  double FromPixelsY(double pixels) const { return pixels * perPixelY_; }

 private:
  static PixelRange Range(int startEdge, int endEdge) { return {startEdge, endEdge - startEdge}; }

  // 96 dots per inch until the screen is known.
  double perPixelX_ = 15;
  double perPixelY_ = 15;
};

}  // namespace volutrix::platform
