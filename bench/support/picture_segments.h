// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "support/fixed_seed_plans.h"
#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/render/picture_source.h"

namespace volutrix::bench {

// A console segment as the drawing hands it over, in the logical window's coordinates.
struct Segment {
  float x0, y0, x1, y1;
  PaletteColour colour;
};

// The segments of whole console pictures, in the order they are drawn, from the fixed seed's
// plans: the same pictures in every benchmark that asks for as many.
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
  for (auto& plan : FixedSeedPlans(pictures))
    render::DrawConsolePicture(plan, surface);
  return segments;
}

}  // namespace volutrix::bench
