// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "volutrix/geometry/drawing_surface.h"

namespace volutrix::testing {

// A drawing surface that keeps every segment it is given, about a centre a test may move.
template <class Edition>
class RecordingSurface : public DrawingSurface<Edition> {
 public:
  using Real = typename Edition::Real;
  using ArmColour = typename Edition::ArmColour;

  struct Segment {
    Point<Real> from;
    Point<Real> to;
    ArmColour colour;
  };

  Point<Real> Centre() const override { return centre; }
  void DrawSegment(Point<Real> from, Point<Real> to, const ArmColour& colour) override {
    segments.push_back({from, to, colour});
  }

  Point<Real> centre{};
  std::vector<Segment> segments;
};

}  // namespace volutrix::testing
