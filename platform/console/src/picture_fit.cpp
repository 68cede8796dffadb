// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "volutrix/platform/console/console_screen.h"

namespace volutrix {

// Centres the console screen in the output, at a scale that both the output's width and its height
// allow.
PictureArea FitPicture(int outputWidth, int outputHeight) {
  const double fit = std::min(double(outputWidth) / kConsoleScreenWidth,
                              double(outputHeight) / kConsoleScreenHeight);
  // An enlargement drops to a whole factor, 2.7 to 2; a reduction keeps its fraction, which
  // rounding down would turn into 0.
  const double scale = fit >= 1 ? std::floor(fit) : fit;
  const int width = std::max(1, int(std::lround(kConsoleScreenWidth * scale)));
  const int height = std::max(1, int(std::lround(kConsoleScreenHeight * scale)));
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace volutrix
