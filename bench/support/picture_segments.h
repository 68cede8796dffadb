// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/plan_settings.h"
#include "volutrix/render/picture_source.h"

namespace volutrix::bench {

// A console segment as the drawing hands it over, in the logical window's coordinates.
struct Segment {
  float x0, y0, x1, y1;
  PaletteColour colour;
};

// The segments of whole console pictures, in the order they are drawn, from plans made with a
// fixed seed: the same pictures in every benchmark that asks for as many.
inline std::vector<Segment> PictureSegments(int pictures) {
  class RecordingSurface final : public DrawingSurface<ConsoleEdition> {
   public:
    explicit RecordingSurface(std::vector<Segment>& segments) : segments_(segments) {}
    Point<float> Centre() const override { return {0.0f, 0.0f}; }
    void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
      segments_.push_back({from.x, from.y, to.x, to.y, colour});
    }

   private:
    std::vector<Segment>& segments_;
  };
  std::vector<Segment> segments;
  RecordingSurface surface(segments);
  std::uint32_t state = 12345;
  auto random = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * 0x1p-24f;
  };
  for (int i = 0; i < pictures; ++i) {
    auto plan = PlanFractalSpiral(ConsolePlanSettings(4.0f * std::atan(1.0f)), random);
    render::DrawConsolePicture(plan, surface);
  }
  return segments;
}

}  // namespace volutrix::bench
