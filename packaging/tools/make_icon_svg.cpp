// SPDX-License-Identifier: MIT
// Writes Volutrix's icon as SVG on standard output: a real console picture, drawn by the shared
// geometry from a fixed seed, each arm's coloured curve one polyline on a dark rounded square.
// --small draws the picture for the smallest sizes, where twenty thin arms run together into a
// smudge: a plan with four arms from a seed of its own, each arm in its light colour, in strokes
// ten times as thick.
//
//   make_icon_svg [--small] [SEED]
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
#include "volutrix/geometry/picture_constants.h"

namespace volutrix {
namespace {

// What sets the large and the small picture apart.
struct IconStyle {
  std::uint32_t seed;
  double strokeWidth;
  // The icon stops where the console would still be drawing curves far finer than its strokes.
  float threshold;
  bool lightColours;
};
constexpr IconStyle kLargeIcon{6, 3.2, 2.5f, false};
// At 16 pixels a stroke of 32 units is one pixel wide; seed 172 gives a plan of four arms.
constexpr IconStyle kSmallIcon{172, 32, 3, true};
// Each palette colour's light form: colours 1 to 7 turn into 9 to 15, dark grey into light grey.
constexpr std::array<PaletteColour, 16> kLightForm = {0, 9, 10, 11, 12, 13, 14, 15,
                                                      7, 9, 10, 11, 12, 13, 14, 15};

constexpr double kIconSize = 512;
constexpr double kCornerRadius = 72;
// The figure's outermost point lies this far from the centre, as a share of the icon's size.
constexpr double kReach = 0.46;

constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// Gathers each colour's segments into one curve: a curve keeps its colour from sector to sector,
// so consecutive segments of a colour join up, give or take the half unit of rounding.
class PolylineSurface : public DrawingSurface<ConsoleEdition> {
 public:
  explicit PolylineSurface(bool lightColours) : lightColours_(lightColours) {}

  Point<float> Centre() const override { return {}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    auto& curve = curves_[lightColours_ ? kLightForm[colour] : colour];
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
  bool lightColours_;
  std::array<std::vector<Point<float>>, 16> curves_;
};

}  // namespace
}  // namespace volutrix

int main(int argc, char** argv) {
  using namespace volutrix;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool small = !arguments.empty() && arguments.front() == "--small";
  if (small)
    arguments.erase(arguments.begin());
  const IconStyle style = small ? kSmallIcon : kLargeIcon;
  const auto seed =
      arguments.empty()
          ? style.seed
          : static_cast<std::uint32_t>(std::strtoul(arguments[0].c_str(), nullptr, 10));
  std::mt19937 engine(seed);
  auto random = [&engine] { return static_cast<float>(engine() >> 8) * 0x1p-24f; };
  auto plan = PlanFractalSpiral(ConsolePlanSettings(ConsolePi()), random);

  PolylineSurface surface(style.lightColours);
  auto drawing = StartDrawing(plan, style.threshold, surface);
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
      style.strokeWidth);
  surface.Write(stdout);
  std::printf("</g>\n</svg>\n");
  return 0;
}
