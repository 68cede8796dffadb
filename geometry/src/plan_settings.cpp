// SPDX-License-Identifier: MIT
#include "volutrix/geometry/plan_settings.h"

namespace volutrix {

namespace {

// The console's picture: 2..15 arms, a profile of 50..500 logical pixels.
constexpr float kConsoleArmSpread = 13;
constexpr float kConsolePointsScale = 90;
constexpr float kConsoleStartBase = 100;
constexpr float kConsoleStartSpread = 400;
constexpr float kConsoleStepBase = 5;
constexpr float kConsoleStepSpread = 15;
constexpr float kConsoleRadiusMin = 50;
constexpr float kConsoleRadiusMax = 500;

// The window's picture scales with its base radius and its sliders.
constexpr double kArmSpreadPerBranch = 10;
// From here on the constants are shares of the base radius, not lengths, so they mean nothing
// until multiplied by it.
constexpr double kStartBaseOfRadius = 0.2;
constexpr double kStartSpreadOfRadius = 2;
constexpr double kStepBaseOfRadius = 0.01;
constexpr double kStepSpreadOfRadius = 0.05;
constexpr double kRadiusMinOfRadius = 0.5;
constexpr double kRadiusMaxOfRadius = 2;

}  // namespace

// Only pi comes from the caller; the lengths are fixed, so the console's picture does not depend
// on any output size.
PlanSettings<ConsoleEdition> ConsolePlanSettings(float pi) {
  PlanSettings<ConsoleEdition> settings;
  settings.pi = pi;
  settings.armSpread = kConsoleArmSpread;
  settings.pointsScale = kConsolePointsScale;
  settings.startBase = kConsoleStartBase;
  settings.startSpread = kConsoleStartSpread;
  settings.stepBase = kConsoleStepBase;
  settings.stepSpread = kConsoleStepSpread;
  settings.radiusMin = kConsoleRadiusMin;
  settings.radiusMax = kConsoleRadiusMax;
  return settings;
}

// The six lengths are all multiples of baseRadius, so doubling it doubles each and keeps their
// ratios; a radius of 0 makes them all 0.
PlanSettings<WindowedEdition> WindowedPlanSettings(int branching, int resolution, double baseRadius,
                                                   double pi) {
  PlanSettings<WindowedEdition> settings;
  settings.pi = pi;
  // The spread follows the branching alone, whatever the radius: a branching of 4 gives 40.
  settings.armSpread = kArmSpreadPerBranch * branching;
  settings.pointsScale = resolution;
  // With a baseRadius of 200, startBase is 40, startSpread 400, stepBase 2, stepSpread 10, and the
  // radius limits are 100 and 400.
  settings.startBase = kStartBaseOfRadius * baseRadius;
  settings.startSpread = kStartSpreadOfRadius * baseRadius;
  settings.stepBase = kStepBaseOfRadius * baseRadius;
  settings.stepSpread = kStepSpreadOfRadius * baseRadius;
  settings.radiusMin = kRadiusMinOfRadius * baseRadius;
  settings.radiusMax = kRadiusMaxOfRadius * baseRadius;
  return settings;
}

}  // namespace volutrix
