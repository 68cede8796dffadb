// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/geometry/edition.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/geometry/picture_sequence.h"
#include "volutrix/geometry/plan_settings.h"

namespace volutrix::render {

// Which program's pictures: corvenal's palette pictures, or brisan's fractal pictures in RGB.
enum class PictureEdition { Console, Window };

// What fixes a picture beyond its seed and number: for window pictures the sliders and the size of
// the drawing area in pixels, since the window scales its plan with its base radius.
struct PictureSettings {
  PictureEdition edition = PictureEdition::Console;
  std::uint32_t seed = 0;
  int picture = 1;  // counts from 1, as the programs' own seed lines do
  // Window pictures: where the first one's draws begin, as brisan's seed lines tell it; without
  // it, after the draws of every picture before `picture`.
  std::optional<std::uint64_t> draws;
  int branching = kBranchingStart;
  int resolution = kResolutionStart;
  int width = 0;
  int height = 0;
};

// corvenal's pictures of `seed`, from its first on.
ConsolePictures ConsolePicturesOf(std::uint32_t seed);

// brisan's fractal pictures for the seed, sliders and drawing area of the settings, from its first
// picture on, as brisan makes them in fractal mode when nothing changes between pictures. Window
// pictures are measured in twips at 96 dots per inch, as brisan's are on an ordinary screen.
WindowPictures WindowPicturesOf(const PictureSettings& settings);

// The window's centre and base radius, in twips, for a drawing area of the settings' size.
Point<double> WindowCentre(const PictureSettings& settings);
double WindowBaseRadius(const PictureSettings& settings);

// Draws a whole console picture as corvenal does with waiting off: every step up to the one that
// converges, which is not drawn.
void DrawConsolePicture(FractalSpiralPlan<ConsoleEdition>& plan,
                        DrawingSurface<ConsoleEdition>& surface);

// Draws a whole window picture as brisan's fractal procedure does. Where a tiny base radius lets
// the profile stop shrinking before any step converges, brisan would redraw the same curves until
// stopped; the drawing ends after the first turn that changes nothing instead.
void DrawWindowPicture(FractalSpiralPlan<WindowedEdition>& plan, double baseRadius,
                       DrawingSurface<WindowedEdition>& surface);

}  // namespace volutrix::render
