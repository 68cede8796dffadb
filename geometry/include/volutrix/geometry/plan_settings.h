// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/geometry/edition.h"

namespace volutrix {

// What distinguishes the two editions' plans.
template <class Edition>
struct PlanSettings {
  using Real = typename Edition::Real;
  static constexpr ColourKind colourKind = Edition::colourKind;

  Real pi = 0;           // the edition's own: ConsolePi() or WindowPi()
  Real armSpread = 0;    // spread of the arm count above its minimum of 2
  Real pointsScale = 0;  // scale of the number of profile points per picture turn
  Real startBase = 0;    // start of the profile walk: base ...
  Real startSpread = 0;  // ... and random spread
  Real stepBase = 0;     // size of one walk step: base ...
  Real stepSpread = 0;   // ... and random spread
  Real radiusMin = 0;    // clamps of the profile walk
  Real radiusMax = 0;
};

// The console edition's fixed settings, in its drawing units (logical pixels).
PlanSettings<ConsoleEdition> ConsolePlanSettings(float pi);

// The windowed edition's settings: branching is the left slider's value (1..5), resolution the
// right slider's value times 90, baseRadius the size of the figure in twips.
PlanSettings<WindowedEdition> WindowedPlanSettings(int branching, int resolution, double baseRadius,
                                                   double pi);

}  // namespace volutrix
