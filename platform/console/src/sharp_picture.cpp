// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/sharp_picture.h"

#include <algorithm>

#include "volutrix/geometry/picture_constants.h"
#include "volutrix/raster/line_painter.h"

namespace volutrix {

namespace {

// Keeps a line drawing twice, as logical segments and as a pixel buffer, so that a new size
// redraws sharp lines instead of stretching pixels. DrawLine records a segment and paints it at
// once, and Resize replays the list in drawing order. Painting widens a box of changed pixels that
// TakeChanged hands over and resets, while TakeCleared does the same for a clear.
constexpr PaletteColour kBackground = 0;

}  // namespace

void SharpPicture::Resize(int width, int height) {
  // At least one pixel each way, so that the buffer is never empty.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(std::size_t(width_) * std::size_t(height_), kBackground);
  changed_ = {0, 0, width_ - 1, height_ - 1};
  for (const Segment& segment : segments_)
    Paint(segment);
}

void SharpPicture::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), kBackground);
  segments_.clear();
  changed_ = {};
  cleared_ = true;
}

void SharpPicture::DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) {
  // The colour is masked before it is stored, so that a replay paints the same one.
  segments_.push_back({x1, y1, x2, y2, PaletteColour(colour & kPaletteColourMask)});
  Paint(segments_.back());
}

void SharpPicture::PlotPoint(float x, float y, PaletteColour colour) {
  DrawLine(x, y, x, y, colour);
}

bool SharpPicture::TakeCleared() {
  const bool cleared = cleared_;
  cleared_ = false;
  return cleared;
}

raster::PixelBox SharpPicture::TakeChanged() {
  const raster::PixelBox changed = changed_;
  changed_ = {};
  return changed;
}

void SharpPicture::Paint(const Segment& segment) {
  // Pixel centres run from 0 to width - 1 and height - 1; the logical origin lies midway, and y
  // grows upward.
  const double scale = (height_ - 1) / kConsoleLogicalHeight;
  // A width of 5 puts the middle on pixel 2, a width of 4 at 1.5, between two pixels. Height alone
  // sets the scale, so a wider picture is not stretched.
  const double middleX = (width_ - 1) / 2.0, middleY = (height_ - 1) / 2.0;
  const raster::PixelBox painted =
      raster::PaintLine(Grid(), middleX + segment.x1 * scale, middleY - segment.y1 * scale,
                        middleX + segment.x2 * scale, middleY - segment.y2 * scale, segment.colour);
  changed_ = raster::Union(changed_, painted);
}

raster::PixelGrid<PaletteColour> SharpPicture::Grid() {
  return {pixels_.data(), width_, height_, width_};
}

}  // namespace volutrix
