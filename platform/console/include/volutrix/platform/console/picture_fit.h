// SPDX-License-Identifier: MIT
#pragma once

namespace volutrix {

// Where the 640x480 picture lies in an output of the given size, in output pixels.
struct PictureArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The picture scaled into the output by the largest whole factor that fits, else by the fraction
// that fits, its 4:3 shape kept and centred between black borders; never smaller than one pixel.
PictureArea FitPicture(int outputWidth, int outputHeight);

}  // namespace volutrix
