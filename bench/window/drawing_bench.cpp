// SPDX-License-Identifier: MIT
// The two drawings through the Qt layer on Qt's offscreen platform, each against a baseline
// measured in the same run: the finest rosette against the same lines drawn into an image alone,
// and a fractal picture at the finest resolution pumping after every step against the same
// picture without pumping. Also the repaints per second that reach the screen while drawing.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "support/figures.h"
#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/picture_sequence.h"
#include "volutrix/geometry/plan_settings.h"
#include "volutrix/geometry/rotating_spiral.h"
#include "volutrix/platform/window/qt_toolkit.h"
#include "volutrix/raster/line_painter.h"
#include "volutrix/window/form1.h"

namespace {

constexpr int kFinestResolutionStep = 12;
constexpr int kExposeWaitMilliseconds = 10000;
constexpr std::uint64_t kFractalSeed = 20240601;

// Counts the paints that reach the client area.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
  long paints = 0;
};

// One application for the whole run, with brisan's window shown and its right slider at 12.
struct Window {
  Window() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit = std::make_unique<volutrix::platform::QtToolkit>(argc, argv);
    form = std::make_unique<volutrix::window::Form1>(*toolkit);
    toolkit->Show();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<QMainWindow*>(widget))
        main = found;
    }
    if (!main || !QTest::qWaitForWindowExposed(main, kExposeWaitMilliseconds))
      std::abort();
    auto sliders = main->findChildren<QScrollBar*>();
    for (QScrollBar* slider : sliders) {
      if (slider->maximum() == kFinestResolutionStep)
        slider->setValue(kFinestResolutionStep);
    }
    main->centralWidget()->installEventFilter(&counter);
  }

  static inline int argc = 1;
  static inline char name[] = "bench_window_drawing";
  static inline char* argv[] = {name, nullptr};
  std::unique_ptr<volutrix::platform::QtToolkit> toolkit;
  std::unique_ptr<volutrix::window::Form1> form;
  QMainWindow* main = nullptr;
  PaintCounter counter;
};

Window& TheWindow() {
  static Window window;
  return window;
}

// The rosette's lines into an image alone, painted as the layer paints them: no pumping, no
// screen, no dirty rectangle.
class ImageCanvas : public volutrix::RotatingSpiralCanvas {
 public:
  explicit ImageCanvas(QSize size) : image_(size, QImage::Format_RGB32) {}
  void PlotPoint(float x, float y) override {
    current_ = ToPixels(x, y);
    Paint(current_, current_, qRgb(0, 0, 0));
  }
  void LineTo(float x, float y, volutrix::RgbColour colour) override {
    const QPointF to = ToPixels(x, y);
    Paint(current_, to, qRgb(colour.red, colour.green, colour.blue));
    current_ = to;
  }
  void PumpEvents() override {}
  void SetTimerInterval(int) override {}

 private:
  void Paint(QPointF from, QPointF to, QRgb colour) {
    const volutrix::raster::PixelGrid<std::uint32_t> grid{
        reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
        image_.bytesPerLine() / qsizetype(sizeof(QRgb))};
    benchmark::DoNotOptimize(volutrix::raster::PaintLine<std::uint32_t>(grid, from.x(), from.y(),
                                                                        to.x(), to.y(), colour));
  }
  static QPointF ToPixels(float x, float y) { return {x / kTwipsPerPixel, y / kTwipsPerPixel}; }
  static constexpr double kTwipsPerPixel = 15;
  QImage image_;
  QPointF current_;
};

void BM_FinestRosetteThroughTheLayer(benchmark::State& state) {
  Window& window = TheWindow();
  auto& form = *window.form;
  const QSize size = window.main->centralWidget()->size();
  double layerSeconds = 0, imageSeconds = 0;
  long paints = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    // The slider set above, like every slider change, asked the picture in progress to stop:
    // without this the first run into the image would end after one phase.
    form.StopRequested = 0;
    clock.start();
    ImageCanvas canvas(size);
    volutrix::TekenSpiraal(form, canvas);
    imageSeconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;

    form.StopRequested = 0;
    const long paintsBefore = window.counter.paints;
    clock.restart();
    form.TekenSpiraal();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    layerSeconds += seconds;
    paints += window.counter.paints - paintsBefore;
    state.SetIterationTime(seconds);
  }
  state.counters["layer_ms"] = layerSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["image_only_ms"] = imageSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio"] = layerSeconds / imageSeconds;
  volutrix::bench::ReportFigure("brisan's finest rosette: through the layer / into an image alone",
                                layerSeconds / imageSeconds, volutrix::bench::Bound::AtMost, 1.5);
  state.counters["repaints_per_s"] = static_cast<double>(paints) / layerSeconds;
  state.counters["display_hz"] = window.main->screen()->refreshRate();
}
BENCHMARK(BM_FinestRosetteThroughTheLayer)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The window's surface, with or without a pump after every step.
class WindowSurface : public volutrix::DrawingSurface<volutrix::WindowedEdition> {
 public:
  explicit WindowSurface(volutrix::window::Form1& form) : form_(form) {}
  volutrix::Point<double> Centre() const override { return {form_.CentreX, form_.CentreY}; }
  void DrawSegment(volutrix::Point<double> from, volutrix::Point<double> to,
                   const volutrix::RgbReals<double>& colour) override {
    form_.Form.Line(from.x, from.y, to.x, to.y, volutrix::ToRgbColour(colour));
  }

 private:
  volutrix::window::Form1& form_;
};

// One fractal picture from a fixed seed, as the window's procedure draws it; returns the steps.
long DrawFractal(Window& window, bool pump) {
  auto& form = *window.form;
  volutrix::WindowPictures pictures(
      volutrix::WindowedPlanSettings(form.Branching, form.Resolution, form.BaseRadius, form.Pi));
  pictures.Seed(kFractalSeed);
  auto plan = pictures.Next().plan;
  form.Form.Clear();
  WindowSurface surface(form);
  auto drawing = StartDrawing(plan, 0.001 * form.BaseRadius, surface);
  long steps = 0;
  while (!MeasureStep(drawing)) {
    CommitStep(drawing);
    ++steps;
    if (pump)
      window.toolkit->PumpEvents();
  }
  return steps;
}

void BM_FinestFractalPumpingEveryStep(benchmark::State& state) {
  Window& window = TheWindow();
  double pumpingSeconds = 0, plainSeconds = 0;
  long steps = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    DrawFractal(window, false);
    plainSeconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    clock.restart();
    steps = DrawFractal(window, true);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    pumpingSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["pumping_ms"] = pumpingSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["no_pump_ms"] = plainSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio"] = pumpingSeconds / plainSeconds;
  volutrix::bench::ReportFigure("brisan's finest fractal picture: pumping every step / without",
                                pumpingSeconds / plainSeconds, volutrix::bench::Bound::AtMost, 2);
}
BENCHMARK(BM_FinestFractalPumpingEveryStep)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
