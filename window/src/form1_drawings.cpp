// SPDX-License-Identifier: MIT
#include <string>

#include "form1_constants.h"
#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/nearest.h"
#include "volutrix/geometry/plan_settings.h"
#include "volutrix/geometry/rotating_spiral.h"
#include "volutrix/window/form1.h"

namespace volutrix::window {

namespace {

// The fractal spiral is drawn about the centre the window holds at each segment.
class FormSurface : public DrawingSurface<WindowedEdition> {
 public:
  explicit FormSurface(Form1& form) : form_(form) {}
  Point<double> Centre() const override { return {form_.CentreX, form_.CentreY}; }
  void DrawSegment(Point<double> from, Point<double> to, const RgbReals<double>& colour) override {
    form_.Form.Line(from.x, from.y, to.x, to.y, ToRgbColour(colour));
  }

 private:
  Form1& form_;
};

class FormSpiralCanvas : public RotatingSpiralCanvas {
 public:
  FormSpiralCanvas(Window& window, Toolkit& toolkit, Timer& timer)
      : window_(window), toolkit_(toolkit), timer_(timer) {}
  void PlotPoint(float x, float y) override { window_.PlotPoint(x, y); }
  void LineTo(float x, float y, RgbColour colour) override { window_.LineTo(x, y, colour); }
  void PumpEvents() override { toolkit_.PumpEvents(); }
  void SetTimerInterval(int milliseconds) override { timer_.SetInterval(milliseconds); }

 private:
  Window& window_;
  Toolkit& toolkit_;
  Timer& timer_;
};

}  // namespace

void Form1::TekenVolutrix() {
  pictures_.UseSettings(WindowedPlanSettings(Branching, Resolution, BaseRadius, Pi));
  // Nothing of a rejected attempt is drawn, yet every attempt starts on a cleared window.
  auto picture = pictures_.Next([this] { Form.Clear(); });
  TellPicture(picture);

  FormSurface surface(*this);
  auto drawing = StartDrawing(picture.plan, kWindowThresholdOfRadius * BaseRadius, surface);
  for (;;) {
    // A resize between steps changes the radius, and with it the threshold.
    drawing.threshold = kWindowThresholdOfRadius * BaseRadius;
    const bool converged = MeasureStep(drawing);
    FractalRadius = drawing.newRadius;
    if (converged)
      return;
    CommitStep(drawing);
    toolkit_.PumpEvents();
    if (StopRequested == 1)
      return;
  }
}

void Form1::TellPicture(const SequencedPicture<WindowedEdition>& picture) const {
  if (seeds_.lines == nullptr)
    return;
  // The drawing area in pixels at 96 dots per inch, as the renderer sizes a window picture.
  const long width = Nearest(2 * CentreX / kTwipsPerPixelAt96Dpi);
  const long height = Nearest(2 * CentreY / kTwipsPerPixelAt96Dpi);
  seeds_.lines->WriteLine("picture " + std::to_string(picture.number) + " seed " +
                          std::to_string(seed_) + " draws " + std::to_string(picture.drawsBefore) +
                          " branching " + std::to_string(Branching) + " resolution " +
                          std::to_string(Resolution / kResolutionPerStep) + " size " +
                          std::to_string(width) + "x" + std::to_string(height));
}

void Form1::TekenSpiraal() {
  FormSpiralCanvas canvas(Form, toolkit_, Timer1);
  volutrix::TekenSpiraal(*this, canvas);
}

}  // namespace volutrix::window
