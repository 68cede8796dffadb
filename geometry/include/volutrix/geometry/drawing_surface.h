// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/geometry/edition.h"

namespace volutrix {

template <class Real>
struct Point {
  Real x = 0;
  Real y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where a fractal spiral is drawn. The point at angle θ and radius ρ is (cx + ρ·sin θ, cy + ρ·cos
// θ) in the surface's own coordinates, so the sense of the picture on screen follows from which way
// the surface's y axis points.
template <class Edition>
class DrawingSurface {
 public:
  using Real = typename Edition::Real;
  using ArmColour = typename Edition::ArmColour;

  virtual ~DrawingSurface() = default;

  // The centre of the picture, asked for every segment: a driver may move it between steps.
  virtual Point<Real> Centre() const = 0;

  // Draws one straight segment in an arm's colour; the surface turns the colour into its own.
  virtual void DrawSegment(Point<Real> from, Point<Real> to, const ArmColour& colour) = 0;
};

}  // namespace volutrix
