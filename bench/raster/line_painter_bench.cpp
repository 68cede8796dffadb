// SPDX-License-Identifier: MIT
// The console's line painter against a tight integer line loop into the same 640x480 buffer, side
// by side in one run: once on the segments of real pictures (a few pixels each) and once on long
// lines. The loop gets its ends already in pixels and never clips, so it is the floor of what
// painting a line can cost; the painter starts from the logical window's reals and goes through
// the console canvas, as the program hands them over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/figures.h"
#include "support/least_of_runs.h"
#include "support/picture_segments.h"
#include "support/ratio_reporter.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/platform/console/console_canvas.h"

namespace volutrix {
namespace {

constexpr int kPictures = 8;
constexpr int kLongLines = 1000;
constexpr float kLongestLine = 400;
constexpr float kAngleStep = 0.0061f;

using bench::Segment;

struct PixelSegment {
  int x0, y0, x1, y1;
  PaletteColour colour;
};

// Lines of every length and direction from the centre of the logical window.
std::vector<Segment> LongLines() {
  std::vector<Segment> segments;
  for (int i = 0; i < kLongLines; ++i) {
    const float angle = kAngleStep * static_cast<float>(i);
    const float length = kLongestLine * static_cast<float>(i + 1) / kLongLines;
    segments.push_back(
        {0, 0, length * std::sin(angle), length * std::cos(angle), PaletteColour(i % 15 + 1)});
  }
  return segments;
}

// The same segments in pixels, as the logical window maps them; those that leave the screen are
// left out of both measurements, since the loop cannot clip.
std::vector<PixelSegment> ToPixels(std::vector<Segment>& segments) {
  const auto pixelX = [](float x) { return int(std::lrint((double(x) + 320) * 639 / 640)); };
  const auto pixelY = [](float y) { return int(std::lrint((240 - double(y)) * 479 / 480)); };
  const auto onScreen = [](int x, int y) {
    return x >= 0 && x < kConsoleScreenWidth && y >= 0 && y < kConsoleScreenHeight;
  };
  std::vector<PixelSegment> pixels;
  std::vector<Segment> kept;
  for (const Segment& s : segments) {
    const PixelSegment p{pixelX(s.x0), pixelY(s.y0), pixelX(s.x1), pixelY(s.y1), s.colour};
    if (onScreen(p.x0, p.y0) && onScreen(p.x1, p.y1)) {
      pixels.push_back(p);
      kept.push_back(s);
    }
  }
  segments = kept;
  return pixels;
}

struct Workload {
  std::vector<Segment> segments;
  std::vector<PixelSegment> pixels;
  double meanPixels = 0;
};

Workload MakeWorkload(std::vector<Segment> segments) {
  Workload workload{std::move(segments), {}, 0};
  workload.pixels = ToPixels(workload.segments);
  double pixels = 0;
  for (const PixelSegment& p : workload.pixels)
    pixels += 1 + std::max(std::abs(p.x1 - p.x0), std::abs(p.y1 - p.y0));
  workload.meanPixels = pixels / double(workload.pixels.size());
  return workload;
}

const Workload& Pictures() {
  static const Workload workload = MakeWorkload(bench::PictureSegments(kPictures));
  return workload;
}

const Workload& Long() {
  static const Workload workload = MakeWorkload(LongLines());
  return workload;
}

// Bresenham's loop with nothing else: integer ends on the screen, no clipping, no rounding.
void TightIntegerLine(PaletteColour* pixels, PixelSegment s) {
  const int dx = std::abs(s.x1 - s.x0), dy = -std::abs(s.y1 - s.y0);
  const int stepX = s.x0 < s.x1 ? 1 : -1, stepY = s.y0 < s.y1 ? 1 : -1;
  int error = dx + dy, x = s.x0, y = s.y0;
  for (;;) {
    pixels[y * kConsoleScreenWidth + x] = s.colour;
    if (x == s.x1 && y == s.y1)
      break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void Painter(benchmark::State& state, const Workload& workload) {
  ConsoleCanvas canvas(false);
  canvas.SetLogicalWindow();
  for (auto _ : state) {
    for (const Segment& s : workload.segments)
      canvas.DrawLine(s.x0, s.y0, s.x1, s.y1, s.colour);
    benchmark::DoNotOptimize(canvas.screen().pixels().data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(workload.segments.size()));
  state.counters["pixels_per_segment"] = workload.meanPixels;
}

void TightLoop(benchmark::State& state, const Workload& workload) {
  std::vector<PaletteColour> pixels(std::size_t{kConsoleScreenWidth} * kConsoleScreenHeight);
  for (auto _ : state) {
    for (const PixelSegment& s : workload.pixels)
      TightIntegerLine(pixels.data(), s);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(workload.pixels.size()));
  state.counters["pixels_per_segment"] = workload.meanPixels;
}

void PictureSegmentsPainted(benchmark::State& state) {
  Painter(state, Pictures());
}
void PictureSegmentsTightLoop(benchmark::State& state) {
  TightLoop(state, Pictures());
}
void LongLinesPainted(benchmark::State& state) {
  Painter(state, Long());
}
void LongLinesTightLoop(benchmark::State& state) {
  TightLoop(state, Long());
}

BENCHMARK(PictureSegmentsTightLoop)->Apply(bench::LeastOfRuns);
BENCHMARK(PictureSegmentsPainted)->Apply(bench::LeastOfRuns);
BENCHMARK(LongLinesTightLoop)->Apply(bench::LeastOfRuns);
BENCHMARK(LongLinesPainted)->Apply(bench::LeastOfRuns);

// The painter's rate of segments against the loop's: the loop's least time over the painter's. No
// user meets it by itself (the figures of the programs hold the painter's cost to account), so it
// is there to be read beside them.
void ReportRateRatio(const bench::RatioReporter& reporter, const char* figure, const char* painted,
                     const char* loop) {
  const double* painter = bench::LeastTime(reporter, painted);
  const double* baseline = bench::LeastTime(reporter, loop);
  if (painter == nullptr || baseline == nullptr)
    return;
  bench::ReportMeasure(figure, *baseline / *painter);
}

}  // namespace
}  // namespace volutrix

int main(int argc, char** argv) {
  volutrix::bench::InitializeInterleaved(argc, argv);
  volutrix::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  volutrix::ReportRateRatio(reporter, "console lines, picture segments: rate / tight loop's",
                            "PictureSegmentsPainted", "PictureSegmentsTightLoop");
  volutrix::ReportRateRatio(reporter, "console lines, long lines: rate / tight loop's",
                            "LongLinesPainted", "LongLinesTightLoop");
  benchmark::Shutdown();
  return 0;
}
