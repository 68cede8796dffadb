// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "volutrix/geometry/colours.h"
#include "volutrix/geometry/nearest.h"

namespace volutrix {

// The rosette: one spiral arm from the centre out to the base radius, making `Branching` full
// turns, drawn again and again, each copy turned a little further by the phase, until the phase
// has gone once round the circle.

inline constexpr int kArmSamplesPerHalfTurn = 180;   // the arm's parameter steps by pi/180
inline constexpr int kRotatingPauseInterval = 2000;  // ms a finished rosette stays on screen
// Over 2·pi of the arm's parameter the radius grows from 0 to the base radius: p · 0.5 / pi.
inline constexpr double kRadiusPerParamPi = 0.5;
// The fade falls from its scale to 0 over the arm: 1 − 0.5 · p / pi.
inline constexpr double kFadePerParamPi = 0.5;

// What the rosette draws through: the window's drawing, its event pumping and its timer.
class RotatingSpiralCanvas {
 public:
  virtual ~RotatingSpiralCanvas() = default;
  // Plots the point in the foreground colour; it becomes the current position.
  virtual void PlotPoint(float x, float y) = 0;
  // A line from the current position; its end becomes the current position.
  virtual void LineTo(float x, float y, RgbColour colour) = 0;
  // Runs the window's pending events; any handler may run, and change the members, meanwhile.
  virtual void PumpEvents() = 0;
  virtual void SetTimerInterval(int milliseconds) = 0;
};

// The colour of one line: `colourOrder` in [0, 1) chooses which component drives which channel,
// each rounded half to even.
RgbColour RotatingSpiralColour(float colourOrder, double fade, double phase, double arm);

// The members of the window that the rosette reads and writes, by name.
template <class Form>
concept RotatingSpiralForm = requires(Form& form) {
  { form.Pi } -> std::convertible_to<double>;
  form.SpiralParam = 0.0;
  form.Phase = 0.0;
  form.PointX = 0.0;
  form.PointY = 0.0;
  form.FadeComponent = 0.0;
  form.PhaseComponent = 0.0;
  form.ArmComponent = 0.0;
  { form.CentreX } -> std::convertible_to<double>;
  { form.CentreY } -> std::convertible_to<double>;
  { form.BaseRadius } -> std::convertible_to<double>;
  { form.Branching } -> std::convertible_to<int>;
  { form.Resolution } -> std::convertible_to<int>;
  { form.FadeScale } -> std::convertible_to<float>;
  { form.PhaseScale } -> std::convertible_to<float>;
  { form.ArmScale } -> std::convertible_to<std::int16_t>;
  { form.ColourOrder } -> std::convertible_to<float>;
  { form.StopRequested } -> std::convertible_to<int>;
};

// Draws one whole rosette, pumping events after each phase. Returns early, touching neither the
// phase nor the timer, when a handler has asked it to stop; when complete, sets the phase to 0 and
// the pause before the next picture. The loops' bounds and steps are fixed as each loop starts,
// while the centre, the radius, the branching and the colours are read afresh at every point, so
// that a change made by a handler reaches the picture at once.
template <RotatingSpiralForm Form>
void TekenSpiraal(Form& form, RotatingSpiralCanvas& canvas) {
  const double phaseEnd = 2 * form.Pi;
  const double phaseStep = form.Pi / form.Resolution;
  // Both loops advance by repeated addition, which decides whether the last phase at 2·pi is
  // reached; a multiplication would give other pictures.
  for (form.Phase = 0; form.Phase <= phaseEnd; form.Phase += phaseStep) {
    canvas.PlotPoint(static_cast<float>(form.CentreX), static_cast<float>(form.CentreY));
    form.PhaseComponent = form.PhaseScale * std::sin(form.Phase / 2);

    const double armEnd = 2 * form.Pi;
    const double armStep = form.Pi / kArmSamplesPerHalfTurn;
    for (form.SpiralParam = 0; form.SpiralParam <= armEnd; form.SpiralParam += armStep) {
      const double p = form.SpiralParam;
      form.ArmComponent = form.ArmScale * std::sin(p / 2);
      form.FadeComponent = form.FadeScale * (1 - kFadePerParamPi * p / form.Pi);
      const double theta = form.Phase + form.Branching * p;
      form.PointX =
          form.CentreX + (form.BaseRadius * p) * std::cos(theta) * kRadiusPerParamPi / form.Pi;
      form.PointY =
          form.CentreY + (form.BaseRadius * p) * std::sin(theta) * kRadiusPerParamPi / form.Pi;
      canvas.LineTo(static_cast<float>(form.PointX), static_cast<float>(form.PointY),
                    RotatingSpiralColour(form.ColourOrder, form.FadeComponent, form.PhaseComponent,
                                         form.ArmComponent));
    }

    canvas.PumpEvents();
    if (form.StopRequested == 1)
      return;
  }
  form.Phase = 0;
  canvas.SetTimerInterval(kRotatingPauseInterval);
}

}  // namespace volutrix
