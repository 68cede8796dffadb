// SPDX-License-Identifier: MIT
// What writing a picture's segments into the window's pixels costs corvenal as it paints them, at
// the scales of 640x480, 1920x1080 and 3840x2160 windows (in surfaces of SDL's in memory, so that
// no X server's work is counted): each segment's own pixels written as the squares that show them,
// against the segment's box written from the screen, side by side in one run. Both figures are
// taken above the same segments painted into the screen alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/least_of_runs.h"
#include "support/picture_segments.h"
#include "support/ratio_reporter.h"
#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/output_surface.h"

namespace volutrix {
namespace {

constexpr int kPictures = 8;
// Writing a line's own pixels must stay well below writing its box, the way it replaced: about
// half at the smaller scales, and 0.6 at 3840x2160, where both ways wait on the same cache lines.
constexpr double kTargetShare = 0.75;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

const std::vector<bench::Segment>& Segments() {
  static const std::vector<bench::Segment> segments = bench::PictureSegments(kPictures);
  return segments;
}

struct Window {
  const char* name;
  int width, height;
};
constexpr Window kWindows[] = {
    {"640x480", 640, 480}, {"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};

// How the segments reach the window's pixels.
enum class Writing { None, ByBox, ByLine };

void PaintSegments(benchmark::State& state, Writing writing, const Window& window) {
  const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
      SDL_CreateRGBSurfaceWithFormat(0, window.width, window.height, 0, SDL_PIXELFORMAT_XRGB8888));
  OutputSurface output;
  output.Attach(surface.get(), {0, 0, window.width, window.height});
  ConsoleScreen screen;
  screen.SetLogicalWindow();
  output.WriteWhole(screen.pixels());
  screen.TakeChanged();
  for (auto _ : state) {
    for (const bench::Segment& s : Segments()) {
      switch (writing) {
        case Writing::None:
          screen.DrawLine(s.x0, s.y0, s.x1, s.y1, s.colour);
          break;
        case Writing::ByBox:
          screen.DrawLine(s.x0, s.y0, s.x1, s.y1, s.colour);
          output.Write(screen.pixels(), screen.TakeChanged());
          break;
        case Writing::ByLine:
          screen.DrawLine(s.x0, s.y0, s.x1, s.y1, s.colour, output);
          benchmark::DoNotOptimize(screen.TakeChanged());
          break;
      }
    }
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::DoNotOptimize(surface->pixels);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(Segments().size()));
}

std::string Name(Writing writing, const Window& window) {
  constexpr const char* kWritings[] = {"SegmentsIntoTheScreenAlone", "SegmentsWrittenByBox",
                                       "SegmentsWrittenByLine"};
  return std::string(kWritings[int(writing)]) + "/" + window.name;
}

void RegisterAll() {
  for (const Window& window : kWindows) {
    for (const Writing writing : {Writing::None, Writing::ByBox, Writing::ByLine}) {
      benchmark::RegisterBenchmark(Name(writing, window).c_str(), PaintSegments, writing, window)
          ->Apply(bench::LeastOfRuns);
    }
  }
}

void ReportShares(const bench::RatioReporter& reporter) {
  for (const Window& window : kWindows) {
    const double* alone = bench::LeastTime(reporter, Name(Writing::None, window));
    const double* byBox = bench::LeastTime(reporter, Name(Writing::ByBox, window));
    const double* byLine = bench::LeastTime(reporter, Name(Writing::ByLine, window));
    if (alone == nullptr || byBox == nullptr || byLine == nullptr)
      continue;
    bench::ReportFigure(std::string("corvenal at ") + window.name +
                            ": a segment into the window's pixels, by line / by box",
                        (*byLine - *alone) / (*byBox - *alone), bench::Bound::AtMost, kTargetShare);
  }
}

}  // namespace
}  // namespace volutrix

int main(int argc, char** argv) {
  volutrix::bench::InitializeInterleaved(argc, argv);
  volutrix::RegisterAll();
  volutrix::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  volutrix::ReportShares(reporter);
  benchmark::Shutdown();
  return 0;
}
