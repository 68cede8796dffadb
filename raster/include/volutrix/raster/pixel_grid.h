// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>

namespace volutrix::raster {

// A rectangle of pixels in memory that the painter writes into, row after row from the top left:
// `stride` pixels from the start of one row to the start of the next (at least `width`, more where
// rows are padded). The grid borrows the memory; nothing outside width x height is ever written.
template <typename Pixel>
struct PixelGrid {
  Pixel* pixels;
  int width;
  int height;
  std::ptrdiff_t stride;
};

// The smallest box that holds every pixel one call painted, both corners included: what a caller
// must bring to the screen afterwards. A default box is empty.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  bool Empty() const { return right < left || bottom < top; }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The smallest box holding both (an empty box adds nothing).
inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
  if (a.Empty())
    return b;
  if (b.Empty())
    return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace volutrix::raster
