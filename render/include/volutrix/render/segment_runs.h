// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "volutrix/geometry/colours.h"
#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/geometry/edition.h"
#include "volutrix/geometry/fractal_spiral_plan.h"

namespace volutrix::render {

// A segment in output pixels, y downward.
struct Segment {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

// The segments of one arm in one turn: one coloured stretch of a curve, drawn as one stroke.
struct SegmentRun {
  std::uint32_t colour = 0;  // 0xRRGGBB
  std::vector<Segment> segments;
};

// How a picture's own coordinates become output pixels: a scale and an offset for each axis, a
// negative y scale where the picture's y axis points up.
struct PixelMapping {
  double scaleX = 1;
  double scaleY = 1;
  double offsetX = 0;
  double offsetY = 0;
};

// Console pictures fill the output as their 640x480 logical window would, centred, kept in shape.
PixelMapping ConsoleMapping(int width, int height);
// Window pictures are drawn in twips; brisan's drawing area of this size is the output.
PixelMapping WindowMapping();

// A surface that gathers a picture's segments into runs, one per arm and turn, in the order the
// turns are drawn. It learns the arm of a segment from its place in the fan.
template <class Edition>
class RunCollector final : public DrawingSurface<Edition> {
 public:
  using Real = typename Edition::Real;
  using ArmColour = typename Edition::ArmColour;

  RunCollector(const FractalSpiralPlan<Edition>& plan, Point<Real> centre,
               const PixelMapping& mapping)
      : armCount_(plan.armCount),
        stepsPerTurn_(plan.pointsPerArm),
        direction_(plan.direction),
        centre_(centre),
        mapping_(mapping),
        turn_(static_cast<std::size_t>(plan.armCount)) {}

  Point<Real> Centre() const override { return centre_; }

  void DrawSegment(Point<Real> from, Point<Real> to, const ArmColour& colour) override {
    const int place = static_cast<int>(segmentsInTurn_ % armCount_);
    const int arm = direction_ > 0 ? place : armCount_ - 1 - place;
    SegmentRun& run = turn_[static_cast<std::size_t>(arm)];
    run.colour = ColourOf(colour);
    run.segments.push_back({mapping_.offsetX + mapping_.scaleX * double(from.x),
                            mapping_.offsetY + mapping_.scaleY * double(from.y),
                            mapping_.offsetX + mapping_.scaleX * double(to.x),
                            mapping_.offsetY + mapping_.scaleY * double(to.y)});
    if (++segmentsInTurn_ == std::int64_t{armCount_} * stepsPerTurn_)
      EndTurn();
  }

  // The runs of every turn drawn, the last, perhaps unfinished, turn included.
  std::vector<SegmentRun> TakeRuns() {
    EndTurn();
    return std::move(runs_);
  }

 private:
  static std::uint32_t ColourOf(const ArmColour& colour) {
    if constexpr (Edition::colourKind == ColourKind::Palette) {
      return kPcPalette[colour & 0x0F];
    } else {
      const RgbColour rgb = ToRgbColour(colour);
      return static_cast<std::uint32_t>(rgb.red) << 16 |
             static_cast<std::uint32_t>(rgb.green) << 8 | static_cast<std::uint32_t>(rgb.blue);
    }
  }

  void EndTurn() {
    for (SegmentRun& run : turn_) {
      if (!run.segments.empty())
        runs_.push_back(std::move(run));
      run = SegmentRun{};
    }
    segmentsInTurn_ = 0;
  }

  int armCount_;
  int stepsPerTurn_;
  int direction_;
  Point<Real> centre_;
  PixelMapping mapping_;
  std::vector<SegmentRun> turn_;
  std::vector<SegmentRun> runs_;
  std::int64_t segmentsInTurn_ = 0;
};

}  // namespace volutrix::render
