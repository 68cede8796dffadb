// SPDX-License-Identifier: MIT
#include "volutrix/render/picture_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix::render {

namespace {

// Prepares the seeded sequence of pictures for each of the two editions, and draws one plan onto a
// surface. Both sequences are seeded before they are handed out, so the pictures taken from them
// depend on the seed and the settings. Drawing measures a step first and commits it only if the
// measure has not ended the picture.
constexpr double kMiddle = 0.5;

}  // namespace

ConsolePictures ConsolePicturesOf(std::uint32_t seed) {
  ConsolePictures pictures(ConsolePlanSettings(ConsolePi()));
  pictures.Seed(seed);
  return pictures;
}

Point<double> WindowCentre(const PictureSettings& settings) {
  return {settings.width * kTwipsPerPixelAt96Dpi * kMiddle,
          settings.height * kTwipsPerPixelAt96Dpi * kMiddle};
}

double WindowBaseRadius(const PictureSettings& settings) {
  const Point<double> centre = WindowCentre(settings);
  // The shorter half decides: in an 800x600 window the radius comes from the height.
  return std::min(centre.x, centre.y) * kBaseRadiusOfHalfSize;
}

WindowPictures WindowPicturesOf(const PictureSettings& settings) {
  WindowPictures pictures(WindowedPlanSettings(settings.branching,
                                               settings.resolution * kResolutionPerStep,
                                               WindowBaseRadius(settings), WindowPi()));
  pictures.Seed(settings.seed);
  return pictures;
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
    // A whole turn that changed no profile value has brought the picture no nearer its end, so
    // drawing stops here although MeasureStep has not reported one.
    if (plan.profile == turnStart)
      return;
    turn = drawing.turn;
    turnStart = plan.profile;
  }
}

}  // namespace volutrix::render
