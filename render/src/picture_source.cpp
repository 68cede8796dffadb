// SPDX-License-Identifier: MIT
#include "volutrix/render/picture_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix::render {

namespace {

constexpr double kMiddle = 0.5;

}  // namespace

ConsolePlans ConsolePlansOf(std::uint32_t seed) {
  return ConsolePlans(ConsolePlanSettings(ConsolePi()), seed);
}

Point<double> WindowCentre(const PictureSettings& settings) {
  return {settings.width * kTwipsPerPixelAt96Dpi * kMiddle,
          settings.height * kTwipsPerPixelAt96Dpi * kMiddle};
}

double WindowBaseRadius(const PictureSettings& settings) {
  const Point<double> centre = WindowCentre(settings);
  return std::min(centre.x, centre.y) * kBaseRadiusOfHalfSize;
}

WindowPlans WindowPlansOf(const PictureSettings& settings) {
  return WindowPlans(
      WindowedPlanSettings(settings.branching, settings.resolution * kResolutionPerStep,
                           WindowBaseRadius(settings), WindowPi()),
      settings.seed);
}

void DrawConsolePicture(FractalSpiralPlan<ConsoleEdition>& plan,
                        DrawingSurface<ConsoleEdition>& surface) {
  auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  while (!MeasureStep(drawing))
    CommitStep(drawing);
}

void DrawWindowPicture(FractalSpiralPlan<WindowedEdition>& plan, double baseRadius,
                       DrawingSurface<WindowedEdition>& surface) {
  auto drawing = StartDrawing(plan, kWindowThresholdOfRadius * baseRadius, surface);
  std::vector<WindowedEdition::ProfileValue> turnStart = plan.profile;
  auto turn = drawing.turn;
  while (!MeasureStep(drawing)) {
    CommitStep(drawing);
    if (drawing.turn == turn)
      continue;
    if (plan.profile == turnStart)
      return;
    turn = drawing.turn;
    turnStart = plan.profile;
  }
}

}  // namespace volutrix::render
