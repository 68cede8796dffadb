// SPDX-License-Identifier: MIT
#include "volutrix/render/vector_picture.h"

#include <algorithm>

namespace volutrix::render {

namespace {

// Paints coloured runs of line segments through cairo, one horizontal band of the picture at a
// time.
constexpr double kReferenceLines = 480;
constexpr double kThinnestLine = 1;
constexpr double kChannelScale = 255;

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; 0xFF8000 gives 1, about
// 0.5 and 0.
void SetColour(cairo_t* cairo, std::uint32_t colour) {
  cairo_set_source_rgb(cairo, ((colour >> 16) & 0xFF) / kChannelScale,
                       ((colour >> 8) & 0xFF) / kChannelScale, (colour & 0xFF) / kChannelScale);
}

// Tests each segment's vertical extent; a run without segments reaches no band.
bool ReachesBand(const SegmentRun& run, double top, double bottom) {
  return std::ranges::any_of(run.segments, [&](const Segment& segment) {
    return std::max(segment.y0, segment.y1) >= top && std::min(segment.y0, segment.y1) <= bottom;
  });
}

}  // namespace

double LineWidthFor(int width, int height) {
  // A 1920 by 960 picture gets 960 / 480 = 2; at 320 by 240 the quotient 0.5 is raised to 1.
  return std::max(kThinnestLine, std::min(width, height) / kReferenceLines);
}

void PaintVectorPicture(cairo_t* cairo, const VectorPicture& picture, int bandTop, int bandHeight) {
  cairo_save(cairo);
  // Segments keep whole-picture coordinates; the shift puts row bandTop at the surface's row 0.
  cairo_translate(cairo, 0, -bandTop);
  SetColour(cairo, picture.background);
  cairo_paint(cairo);
  cairo_set_line_width(cairo, picture.lineWidth);
  // Round ends close the half-unit gaps where one segment's rounded start misses the previous
  // segment's unrounded end.
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  const double reach = picture.lineWidth;
  // A stroke spreads beyond its segment, so the band is widened: rows 100 to 150 at width 2 test
  // 98 to 152.
  const double top = bandTop - reach;
  const double bottom = bandTop + bandHeight + reach;
  for (const SegmentRun& run : picture.runs) {
    if (!ReachesBand(run, top, bottom))
      continue;
    for (const Segment& segment : run.segments) {
      cairo_move_to(cairo, segment.x0, segment.y0);
      cairo_line_to(cairo, segment.x1, segment.y1);
    }
    SetColour(cairo, run.colour);
    // Stroking also clears the path, so the next run's colour touches only its own segments.
    cairo_stroke(cairo);
  }
  cairo_restore(cairo);
}

}  // namespace volutrix::render
