// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/sharp_picture.h"
#include "volutrix/raster/pixel_grid.h"

namespace volutrix {

// The window's own pixels as the console writes them, in the window's pixel format (16 or 32 bits
// a pixel): the 640x480 screen scaled into the picture's rectangle between black borders, or the
// sharp picture 1:1. Nothing outside the part of the window that lies on a screen is ever
// written.
class OutputSurface {
 public:
  // Writes go into `surface` from now on, within `visible`. True when that is the surface, size,
  // format and visible part written into before, so that what was written then is still there.
  bool Attach(SDL_Surface* surface, const SDL_Rect& visible);
  SDL_Surface* surface() const { return surface_; }

  // The whole screen and the borders around it; gives back all that can be seen.
  SDL_Rect WriteWhole(const ConsoleScreen::Pixels& screen);
  // The screen's pixels within `box`.
  void Write(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box);
  // The part of the window that shows the screen's pixels in `box`, as far as it can be seen.
  SDL_Rect Shown(const raster::PixelBox& box) const;
  // The sharp picture's pixels within `area`, which it must cover.
  void WriteSharp(const SharpPicture& picture, const SDL_Rect& area);

  // Output columns that show one picture column.
  struct ColumnRun {
    int source;
    int length;
  };

 private:
  // Writes the screen's pixels of `box` by the whole factor, the picture wholly visible.
  void WriteByFactor(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box);

  SDL_Surface* surface_ = nullptr;
  void* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  SDL_Rect visible_ = {0, 0, 0, 0};
  // Where the screen lies in the surface, and the whole factor it is scaled by when that is how
  // it is shown, wholly visible; 0 otherwise.
  SDL_Rect target_ = {0, 0, 0, 0};
  int factor_ = 0;
  // The palette in the surface's pixel format, and the format it was made for.
  std::array<Uint32, 16> palette_{};
  Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
  // The output columns of the write in progress, run by run of one picture column each.
  std::vector<ColumnRun> columnRuns_;
};

}  // namespace volutrix
