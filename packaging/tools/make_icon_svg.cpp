// SPDX-License-Identifier: MIT
// Writes Volutrix's icon as SVG on standard output: a real console picture, drawn by the shared
// geometry from a fixed seed, each arm's coloured curve one polyline on a dark rounded square.
//
//   make_icon_svg [SEED]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/fractal_spiral_plan.h"

namespace volutrix {
namespace {

constexpr std::uint32_t kDefaultSeed = 6;
constexpr double kIconSize = 512;
constexpr double kCornerRadius = 72;
// The figure's outermost point lies this far from the centre, as a share of the icon's size.
constexpr double kReach = 0.46;
constexpr double kStrokeWidth = 3.2;
// The icon stops where the console would still be drawing curves far finer than its strokes.
constexpr float kIconThreshold = 2.5f;

constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// Gathers each colour's segments into one curve: a curve keeps its colour from sector to sector,
// so consecutive segments of a colour join up, give or take the half unit of rounding.
class PolylineSurface : public DrawingSurface<ConsoleEdition> {
 public:
  Point<float> Centre() const override { return {}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    auto& curve = curves_[colour];
    if (curve.empty())
      curve.push_back(from);
    curve.push_back(to);
  }

  void Write(std::FILE* out) const {
    double extent = 1;
    for (const auto& curve : curves_) {
      for (const auto& point : curve)
        extent = std::max<double>(extent, std::hypot(point.x, point.y));
    }
    const double scale = kReach * kIconSize / extent;
    for (std::size_t colour = 0; colour < curves_.size(); ++colour) {
      if (curves_[colour].empty())
        continue;
      std::fprintf(out, R"(<polyline stroke="%s" points=")", kPalette[colour]);
      for (const auto& point : curves_[colour]) {
        // The console's y points up, the SVG's down.
        std::fprintf(out, "%.1f,%.1f ", kIconSize / 2 + scale * point.x,
                     kIconSize / 2 - scale * point.y);
      }
      std::fprintf(out, "\"/>\n");
    }
  }

 private:
  std::array<std::vector<Point<float>>, 16> curves_;
};

}  // namespace
}  // namespace volutrix

int main(int argc, char** argv) {
  using namespace volutrix;
  const auto seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : kDefaultSeed;
  std::mt19937 engine(seed);
  auto random = [&engine] { return static_cast<float>(engine() >> 8) * 0x1p-24f; };
  auto plan = PlanFractalSpiral(ConsolePlanSettings(4 * std::atan(1.0f)), random);

  PolylineSurface surface;
  auto drawing = StartDrawing(plan, kIconThreshold, surface);
  while (!MeasureStep(drawing))
    CommitStep(drawing);

  std::printf(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
      "viewBox=\"0 0 %.0f %.0f\">\n",
      kIconSize, kIconSize, kIconSize, kIconSize);
  std::printf("<rect width=\"%.0f\" height=\"%.0f\" rx=\"%.0f\" fill=\"#000000\"/>\n", kIconSize,
              kIconSize, kCornerRadius);
  std::printf(
      "<g fill=\"none\" stroke-width=\"%.1f\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\">\n",
      kStrokeWidth);
  surface.Write(stdout);
  std::printf("</g>\n</svg>\n");
  return 0;
}
