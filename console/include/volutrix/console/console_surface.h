// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/console/console_services.h"
#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/geometry/edition.h"

namespace volutrix {

// The console's drawing surface: the picture is centred on the origin of the logical window and
// every segment is a DrawLine in the arm's palette colour.
class ConsoleSurface final : public DrawingSurface<ConsoleEdition> {
 public:
  explicit ConsoleSurface(ConsoleServices& services) : services_(services) {}

  Point<float> Centre() const override { return {0.0f, 0.0f}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    services_.DrawLine(from.x, from.y, to.x, to.y, colour);
  }

 private:
  ConsoleServices& services_;
};

}  // namespace volutrix
