// SPDX-License-Identifier: MIT
// A whole console picture, plan and every step until convergence, into a surface that only
// counts segments: the cost of the geometry alone, without any screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "support/allocation_counter.h"
#include "support/figures.h"
#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix {
namespace {

// Plans pictures from a fixed random seed and draws each by alternating two calls: MeasureStep
// comes first, and CommitStep follows only while it returns false, so a true result ends the
// picture. One surface serves all pictures of a run; its count is never reset and is divided at
// the end by time or by the number of pictures. A second benchmark plans from the same settings
// and seed without drawing, for comparison.
class CountingSurface : public DrawingSurface<ConsoleEdition> {
 public:
  Point<float> Centre() const override { return {}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    // The surface has no other use for these values, so without this the compiler could drop the
    // work of computing them.
    benchmark::DoNotOptimize(from);
    benchmark::DoNotOptimize(to);
    benchmark::DoNotOptimize(colour);
    ++segments;
  }
  std::int64_t segments = 0;
};

struct Random {
  std::mt19937 engine{12345};
  // The shift keeps 24 bits, as many as a float's significand holds, so the conversion is exact
  // and the result stays below 1: the largest, 16777215, gives 1 - 2^-24.
  float operator()() { return static_cast<float>(engine() >> 8) * 0x1p-24f; }
};

void BM_ConsolePicture(benchmark::State& state) {
  const auto settings = ConsolePlanSettings(ConsolePi());
  Random random;
  CountingSurface surface;
  std::int64_t steps = 0;
  std::int64_t stepAllocations = 0;
  for (auto _ : state) {
    auto plan = PlanFractalSpiral(settings, random);
    auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
    // Read after planning and starting, so that only allocations made inside the step loop are
    // counted.
    const std::int64_t before = testing::AllocationCount();
    while (!MeasureStep(drawing)) {
      CommitStep(drawing);
      ++steps;
    }
    stepAllocations += testing::AllocationCount() - before;
  }
  state.counters["segments_per_second"] =
      benchmark::Counter(static_cast<double>(surface.segments), benchmark::Counter::kIsRate);
  state.counters["pictures_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["segments_per_picture"] =
      static_cast<double>(surface.segments) / static_cast<double>(state.iterations());
  state.counters["allocations_per_step"] =
      static_cast<double>(stepAllocations) / static_cast<double>(steps);
  bench::ReportFigure("allocations per step of a console picture",
                      static_cast<double>(stepAllocations) / static_cast<double>(steps),
                      bench::Bound::AtMost, 0);
}
BENCHMARK(BM_ConsolePicture)->Unit(benchmark::kMicrosecond);

// The baseline: planning alone, to show what share of a picture the steps take.
void BM_ConsolePlanOnly(benchmark::State& state) {
  const auto settings = ConsolePlanSettings(ConsolePi());
  Random random;
  for (auto _ : state) {
    auto plan = PlanFractalSpiral(settings, random);
    benchmark::DoNotOptimize(plan.ratio);
  }
}
BENCHMARK(BM_ConsolePlanOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace volutrix

BENCHMARK_MAIN();
