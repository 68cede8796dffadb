// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/nearest.h"

namespace volutrix {

// The sines and cosines of the angles where one segment of a fan starts and ends.
template <class Real>
struct SegmentAngles {
  Real fromSin = 0, fromCos = 0, toSin = 0, toCos = 0;
};

// The progress of drawing one plan, turn after turn, each step split into a measuring and a
// committing half so that a driver can act between them. It refers to the plan and shrinks the
// plan's profile in place; plan and surface must outlive it.
template <class Edition>
struct FractalSpiralDrawing {
  using Real = typename Edition::Real;

  FractalSpiralPlan<Edition>* plan = nullptr;
  DrawingSurface<Edition>* surface = nullptr;
  // The number of finished turns. Only its residue modulo the arm count reaches the colours, and
  // 64 bits cannot run out however long a picture that never converges goes on.
  std::int64_t turn = 0;
  int step = 0;             // j, the profile index of the current step
  Real previousRadius = 0;  // where the next segments start: the stored value of the last sample
  Real newRadius = 0;       // r[j]·w, unrounded, as the measuring half worked it out
  Real threshold = 0;       // a step whose shrink is below this has converged
  // Every turn walks the same steps at the same angles: their sines and cosines, worked out in
  // the first turn, by step and then by arm, are looked up in every turn after it.
  std::vector<SegmentAngles<Real>> angles;
};

namespace drawing_detail {

template <class Edition>
int FirstStep(const FractalSpiralPlan<Edition>& plan) {
  return plan.direction > 0 ? 1 : plan.pointsPerArm - 1;
}

template <class Edition>
bool IsPastLastStep(const FractalSpiralPlan<Edition>& plan, int step) {
  return plan.direction > 0 ? step > plan.pointsPerArm : step < 0;
}

// The profile index whose value begins every turn: the end the walk starts from.
template <class Edition>
int TurnStartIndex(const FractalSpiralPlan<Edition>& plan) {
  return plan.direction > 0 ? 0 : plan.pointsPerArm;
}

template <class Edition>
typename Edition::Real ShrunkValue(const FractalSpiralPlan<Edition>& plan, int index) {
  using Real = typename Edition::Real;
  return Real(plan.profile[static_cast<std::size_t>(index)]) * Real(plan.ratio);
}

template <class Edition>
void StartTurn(FractalSpiralDrawing<Edition>& drawing) {
  auto& plan = *drawing.plan;
  const int start = TurnStartIndex(plan);
  auto& startValue = plan.profile[static_cast<std::size_t>(start)];
  startValue = static_cast<typename Edition::ProfileValue>(Nearest(ShrunkValue(plan, start)));
  drawing.previousRadius = startValue;
  drawing.step = FirstStep(plan);
}

// Which of the arm colours arm P wears in turn k, so that each coloured curve keeps its colour as
// it winds on into the neighbouring sector.
template <class Edition>
std::size_t ColourIndex(const FractalSpiralPlan<Edition>& plan, std::int64_t turn, int arm) {
  const std::int64_t n = plan.armCount;
  const std::int64_t k = turn % n;
  const std::int64_t index = plan.direction > 0 ? (n + k - arm) % n : (k + arm) % n;
  return static_cast<std::size_t>(index);
}

template <class Real>
Point<Real> PolarPoint(Point<Real> centre, Real sine, Real cosine, Real radius) {
  return {centre.x + radius * sine, centre.y + radius * cosine};
}

}  // namespace drawing_detail

// Makes a drawing of `plan` and starts its first turn, which already shrinks the turn's start
// value once. Draws nothing.
template <class Edition>
FractalSpiralDrawing<Edition> StartDrawing(FractalSpiralPlan<Edition>& plan,
                                           typename Edition::Real threshold,
                                           DrawingSurface<Edition>& surface) {
  FractalSpiralDrawing<Edition> drawing;
  drawing.plan = &plan;
  drawing.surface = &surface;
  drawing.threshold = threshold;
  drawing.angles.resize(std::size_t(plan.pointsPerArm + 1) * std::size_t(plan.armCount));
  drawing_detail::StartTurn(drawing);
  return drawing;
}

// Works out the current step's shrunk radius and tells whether the step has converged: whether
// its shrink is strictly below the threshold. Changes nothing else, so it may be repeated.
template <class Edition>
bool MeasureStep(FractalSpiralDrawing<Edition>& drawing) {
  const auto& plan = *drawing.plan;
  const auto current = plan.profile[static_cast<std::size_t>(drawing.step)];
  drawing.newRadius = drawing_detail::ShrunkValue(plan, drawing.step);
  return std::abs(drawing.newRadius - typename Edition::Real(current)) < drawing.threshold;
}

// Stores the measured radius, draws the step's fan of one segment per arm and moves on to the
// next step, into the next turn when the profile has been walked.
template <class Edition>
void CommitStep(FractalSpiralDrawing<Edition>& drawing) {
  using Real = typename Edition::Real;
  auto& plan = *drawing.plan;
  const int j = drawing.step;
  const int d = plan.direction;
  auto& stored = plan.profile[static_cast<std::size_t>(j)];
  stored = static_cast<typename Edition::ProfileValue>(Nearest(drawing.newRadius));

  const Real angleBase = Real(j) * plan.angleStep;
  const Real signedStep = Real(d) * plan.angleStep;
  const int n = plan.armCount;
  const std::size_t fanStart = std::size_t(j) * std::size_t(n);
  for (int i = 0; i < n; ++i) {
    const int arm = d > 0 ? i : n - 1 - i;
    SegmentAngles<Real>& angles = drawing.angles[fanStart + std::size_t(arm)];
    if (drawing.turn == 0) {
      const Real angle = Real(arm) * plan.armAngle + angleBase;
      angles = {std::sin(angle - signedStep), std::cos(angle - signedStep), std::sin(angle),
                std::cos(angle)};
    }
    const Point<Real> centre = drawing.surface->Centre();
    // The segment ends at the unrounded new radius; the next one starts from the stored value.
    const Point<Real> from =
        drawing_detail::PolarPoint(centre, angles.fromSin, angles.fromCos, drawing.previousRadius);
    const Point<Real> to =
        drawing_detail::PolarPoint(centre, angles.toSin, angles.toCos, drawing.newRadius);
    drawing.surface->DrawSegment(
        from, to, plan.armColours[drawing_detail::ColourIndex(plan, drawing.turn, arm)]);
  }

  drawing.previousRadius = stored;
  drawing.step = j + d;
  if (drawing_detail::IsPastLastStep(plan, drawing.step)) {
    ++drawing.turn;
    drawing_detail::StartTurn(drawing);
  }
}

}  // namespace volutrix
