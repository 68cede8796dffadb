// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "volutrix/geometry/colours.h"
#include "volutrix/raster/pixel_grid.h"

namespace volutrix {

// The pictures drawn at an output's own resolution rather than scaled up from 640x480: the logical
// window is scaled so that its 480 units fill the output's height, its centre in the output's
// middle, and lines that run past the 640x480 frame go on to the output's edges. Every line is one
// output pixel wide, in the palette's colours. The segments of the picture since the last clearing
// are kept, so that a new output size draws the same picture anew.
class SharpPicture {
 public:
  // An output of at least one pixel either way.
  void Resize(int width, int height);
  // Paints everything in colour 0 and forgets the segments; TakeCleared then tells it.
  void Clear();
  // A solid line in logical coordinates, both ends included, cut at the output's edge.
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour);
  // One point in logical coordinates; off the output it paints nothing.
  void PlotPoint(float x, float y, PaletteColour colour);

  int width() const { return width_; }
  int height() const { return height_; }
  PaletteColour Pixel(int x, int y) const {
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
  }
  const PaletteColour* Row(int y) const {
    return pixels_.data() + std::size_t(y) * std::size_t(width_);
  }
  bool Changed() const { return cleared_ || !changed_.Empty(); }
  // Whether the picture was cleared since the last call: the output is to be painted black.
  bool TakeCleared();
  // What was painted since the last call (and since the last clearing), for the output to fetch;
  // all of it after a resize.
  raster::PixelBox TakeChanged();

 private:
  struct Segment {
    float x1, y1, x2, y2;
    PaletteColour colour;
  };

  void Paint(const Segment& segment);
  raster::PixelGrid<PaletteColour> Grid();

  int width_ = 1;
  int height_ = 1;
  std::vector<PaletteColour> pixels_ = std::vector<PaletteColour>(1);
  std::vector<Segment> segments_;
  raster::PixelBox changed_;
  bool cleared_ = false;
};

}  // namespace volutrix
