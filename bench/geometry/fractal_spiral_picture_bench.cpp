// A whole console picture, plan and every step until convergence, into a surface that only
// counts segments: the cost of the geometry alone, without any screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>

#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/fractal_spiral_plan.h"

// GCC cannot see that the replaced operator new below allocates with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::int64_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace volutrix {
namespace {

constexpr float kConsoleThreshold = 0.6f;

class CountingSurface : public DrawingSurface<ConsoleEdition> {
 public:
  Point<float> Centre() const override { return {}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    benchmark::DoNotOptimize(from);
    benchmark::DoNotOptimize(to);
    benchmark::DoNotOptimize(colour);
    ++segments;
  }
  std::int64_t segments = 0;
};

struct Random {
  std::mt19937 engine{12345};
  float operator()() { return static_cast<float>(engine() >> 8) * 0x1p-24f; }
};

void BM_ConsolePicture(benchmark::State& state) {
  const auto settings = ConsolePlanSettings(4 * std::atan(1.0f));
  Random random;
  CountingSurface surface;
  std::int64_t steps = 0;
  std::int64_t stepAllocations = 0;
  for (auto _ : state) {
    auto plan = PlanFractalSpiral(settings, random);
    auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
    const std::int64_t before = allocations;
    while (!MeasureStep(drawing)) {
      CommitStep(drawing);
      ++steps;
    }
    stepAllocations += allocations - before;
  }
  state.counters["segments_per_second"] =
      benchmark::Counter(static_cast<double>(surface.segments), benchmark::Counter::kIsRate);
  state.counters["pictures_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["segments_per_picture"] =
      static_cast<double>(surface.segments) / static_cast<double>(state.iterations());
  state.counters["allocations_per_step"] =
      static_cast<double>(stepAllocations) / static_cast<double>(steps);
}
BENCHMARK(BM_ConsolePicture)->Unit(benchmark::kMicrosecond);

// The baseline: planning alone, to show what share of a picture the steps take.
void BM_ConsolePlanOnly(benchmark::State& state) {
  const auto settings = ConsolePlanSettings(4 * std::atan(1.0f));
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
