// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/sharp_picture.h"
#include "volutrix/raster/line_painter.h"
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
  // The pixels of a line just painted into `screen` in `colour`, between the pixels (x0, y0) and
  // (x1, y1), both on the screen, the surface showing the screen as it was before the line. By the
  // whole factor only the line's own pixels are written, as the squares that show them: a
  // segment's box holds about twice as many.
  void WriteLine(const ConsoleScreen::Pixels& screen, int x0, int y0, int x1, int y1,
                 PaletteColour colour) {
    if (writeLine_ != nullptr) {
      writeLine_(squares_, x0, y0, x1, y1, palette_[colour & kPaletteColourMask]);
    } else {
      Write(screen, {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    }
  }
  // What clearing `screen` shows, given that the surface shows `screen` as it is: only its pixels
  // that are not the background are painted over. Gives back the box of the screen it changed.
  raster::PixelBox Erase(const ConsoleScreen::Pixels& screen);
  // The part of the window that shows the screen's pixels in `box`, as far as it can be seen.
  SDL_Rect Shown(const raster::PixelBox& box) const;
  // The sharp picture's pixels within `area`, which it must cover.
  void WriteSharp(const SharpPicture& picture, const SDL_Rect& area);

  // Output columns that show one picture column.
  struct ColumnRun {
    int source;
    int length;
  };

  // The picture wholly visible by a whole factor, each of its pixels a square of output pixels.
  struct Squares {
    Uint8* origin = nullptr;  // the first byte of the top left square
    std::ptrdiff_t pitch = 0;
    int factor = 0;
    // From one square to the next along a row, and down a column, in bytes.
    std::ptrdiff_t step = 0;
    std::ptrdiff_t stride = 0;
  };

 private:
  // Writes the screen's pixels of `box` by the whole factor, the picture wholly visible.
  void WriteByFactor(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box);
  // Writes them by any scale, as far as they can be seen.
  void WriteByRuns(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box);
  void FillBackground(const SDL_Rect& area);
  // Makes the squares ready for the surface as attached, or leaves lines to the box writes.
  void ArrangeSquares();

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
  Squares squares_;
  // Writes a line's squares in the surface's pixel format (value) by its factor; none where the
  // picture is not shown by a whole factor.
  void (*writeLine_)(const Squares&, int, int, int, int, Uint32) = nullptr;
};

}  // namespace volutrix
