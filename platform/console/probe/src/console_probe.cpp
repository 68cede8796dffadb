// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_probe.h"

#include <cstddef>

#include "volutrix/platform/console/picture_fit.h"

namespace volutrix {

// Presents the whole picture, then reads one output pixel back from inside the area that the
// picture's pixel (x, y) covers there.
Uint32 SdlWindowProbe::PresentedColour(int x, int y) {
  Present();
  SDL_Surface* output = port_.Output();
  // Without an output the result is 0, the same as for black.
  if (output == nullptr)
    return 0;
  const PictureArea target = FitPicture(output->w, output->h);
  // Adding half the width aims at the pixel's centre: for a target 1280 wide at 0, x = 1 gives
  // (1280 + 640) / 640 = 3.
  const int outputX = target.x + (x * target.width + target.width / 2) / kConsoleScreenWidth;
  const int outputY = target.y + (y * target.height + target.height / 2) / kConsoleScreenHeight;
  const Uint8* pixel = static_cast<const Uint8*>(output->pixels) +
                       std::ptrdiff_t(outputY) * output->pitch +
                       std::ptrdiff_t(outputX) * output->format->BytesPerPixel;
  Uint32 value = 0;
  if (output->format->BytesPerPixel == 4) {
    value = *reinterpret_cast<const Uint32*>(pixel);
  } else {
    value = *reinterpret_cast<const Uint16*>(pixel);
  }
  Uint8 red = 0, green = 0, blue = 0;
  SDL_GetRGB(value, output->format, &red, &green, &blue);
  return Uint32(red) << 16 | Uint32(green) << 8 | blue;
}

}  // namespace volutrix
