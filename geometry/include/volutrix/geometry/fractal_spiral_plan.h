// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "volutrix/geometry/edition.h"
#include "volutrix/geometry/nearest.h"
#include "volutrix/geometry/plan_settings.h"
#include "volutrix/geometry/random_source.h"

namespace volutrix {

// Plans whose end-to-start ratio is above this are thrown away: their spiral would close in on the
// centre too slowly to be a picture. The test is strict, so exactly this ratio is accepted.
inline constexpr float kRejectRatio = 0.95f;
inline constexpr int kMinArmCount = 2;
inline constexpr int kPaletteFirstArmColour = 1;  // colour 0 is the background
inline constexpr int kPaletteArmColours = 15;
inline constexpr double kRgbChannelScale = 255;

// The parameters of one fractal spiral picture: n arms, each owning a sector of angle A, and one
// radius profile of m + 1 samples across a sector that shrinks by `ratio` from arm to arm.
template <class Edition>
struct FractalSpiralPlan {
  using Real = typename Edition::Real;
  using ProfileValue = typename Edition::ProfileValue;
  using ArmColour = typename Edition::ArmColour;

  std::int16_t armCount = 0;          // n, at least 2
  Real armAngle = 0;                  // A = 2π/n
  std::int16_t pointsPerArm = 0;      // m, at least 2
  Real angleStep = 0;                 // da = A/m
  std::vector<ProfileValue> profile;  // r[0..m]; the drawing shrinks it in place
  std::vector<ArmColour> armColours;  // one per arm
  typename Edition::Ratio ratio = 0;  // w, 0 < w <= 0.95
  int direction = 0;                  // +1: profile walked 1..m; -1: walked m-1..0
};

namespace plan_detail {

template <class Edition, RandomSource Random>
void DrawArmColours(FractalSpiralPlan<Edition>& plan, Random& random) {
  using Real = typename Edition::Real;
  auto& colours = plan.armColours;
  if constexpr (Edition::colourKind == ColourKind::Palette) {
    for (std::size_t arm = 0; arm < colours.size(); ++arm) {
      auto draw = [&] {
        const Real u = random();
        return static_cast<PaletteColour>(
            Nearest(Real(kPaletteFirstArmColour) + Real(kPaletteArmColours - 1) * u));
      };
      PaletteColour colour = draw();
      // A colour already taken is drawn anew and compared again from arm 0 on.
      for (std::size_t earlier = 0; earlier < arm;) {
        if (colours[earlier] == colour) {
          colour = draw();
          earlier = 0;
        } else {
          ++earlier;
        }
      }
      colours[arm] = colour;
    }
  } else {
    for (auto& colour : colours) {
      colour.red = Real(kRgbChannelScale) * random();
      colour.green = Real(kRgbChannelScale) * random();
      colour.blue = Real(kRgbChannelScale) * random();
    }
  }
}

}  // namespace plan_detail

// One attempt at a plan, drawing from the random source in the order that fixes the picture, into
// `plan`, whose arrays are sized anew. The attempt is not judged: its ratio may be above
// kRejectRatio.
template <class Edition, RandomSource Random>
void DrawPlanAttempt(const PlanSettings<Edition>& settings, Random& random,
                     FractalSpiralPlan<Edition>& plan) {
  using Real = typename Edition::Real;
  using Ratio = typename Edition::Ratio;
  using ProfileValue = typename Edition::ProfileValue;

  const Real armU = random();
  plan.armCount =
      static_cast<std::int16_t>(Nearest(Real(kMinArmCount) + settings.armSpread * armU));
  const Real n = plan.armCount;
  plan.armAngle = Real(2) * settings.pi / n;

  // Written as scale + 9·scale·u rather than scale·(1 + 9·u): in single precision the two round
  // differently, and this is the console's own arithmetic. In double precision both are exact.
  const Real pointsU = random();
  plan.pointsPerArm = static_cast<std::int16_t>(
      Nearest((settings.pointsScale + Real(9) * settings.pointsScale * pointsU) / n));
  const int m = plan.pointsPerArm;

  plan.profile.assign(static_cast<std::size_t>(m) + 1, ProfileValue{0});
  plan.armColours.assign(static_cast<std::size_t>(plan.armCount), typename Edition::ArmColour{});

  Real x = settings.startBase + settings.startSpread * random();
  const Real walkStep = settings.stepBase + settings.stepSpread * random();
  plan.angleStep = plan.armAngle / Real(m);

  plan_detail::DrawArmColours(plan, random);

  for (auto& value : plan.profile) {
    x = x + walkStep * (Real(2) * random() - Real(1));
    if (x > settings.radiusMax)
      x = settings.radiusMax;
    if (x < settings.radiusMin)
      x = settings.radiusMin;
    // The walk goes on from the clamped real, not from the rounded sample, so that consecutive
    // samples drift smoothly.
    value = static_cast<ProfileValue>(Nearest(x));
  }

  const Ratio endsRatio = Ratio(plan.profile.front()) / Ratio(plan.profile.back());
  if (endsRatio > Ratio(1)) {
    // Inverted so that it stays below 1; the profile is then walked from its larger end.
    plan.ratio = Ratio(1) / endsRatio;
    plan.direction = +1;
  } else {
    plan.ratio = endsRatio;
    plan.direction = -1;
  }
}

// Makes an accepted plan, repeating whole attempts, every draw included, until the ratio is at
// most kRejectRatio. Consumes exactly the draws of the attempts, no more.
template <class Edition, RandomSource Random>
FractalSpiralPlan<Edition> PlanFractalSpiral(const PlanSettings<Edition>& settings,
                                             Random&& random) {
  FractalSpiralPlan<Edition> plan;
  do {
    DrawPlanAttempt(settings, random, plan);
  } while (plan.ratio > kRejectRatio);
  return plan;
}

}  // namespace volutrix
