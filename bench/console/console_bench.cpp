// SPDX-License-Identifier: MIT
// The console edition's costs, each as a ratio against a baseline measured in the same run, on the
// video driver that the environment gives (`./dev bench` runs it in private X servers of three
// sizes, and on SDL's headless dummy driver beside them):
// - a whole picture through the SDL backend (a key poll at every step, presents throttled)
//   against the same picture painted into memory alone: the backend's overhead;
// - the present that follows a picture drawn on a cleared screen against a plain update of the
//   window's surface of the same rectangle (and, beside them, a present of the whole window, as
//   after an exposure, against a plain update of the whole window);
// - the share of a core that a two-second wait for a key uses.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/figures.h"
#include "support/fixed_seed_plans.h"
#include "support/ratio_reporter.h"
#include "volutrix/console/console_surface.h"
#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/platform/console/console_probe.h"
#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/sdl_window_port.h"

namespace volutrix {
namespace {

constexpr int kPictures = 8;
constexpr Uint32 kPauseMilliseconds = 2000;
// Each plan drawn 100 times before the present that is timed.
constexpr int kPicturesAPresentFollows = kPictures * 100;

// The same few pictures for every variant: plans made once from the fixed seed.
const std::vector<FractalSpiralPlan<ConsoleEdition>>& Plans() {
  static const auto plans = bench::FixedSeedPlans(kPictures);
  return plans;
}

// The console machine on SDL's window, and a look inside it.
struct Backend {
  ConsoleMachine& services;
  SdlWindowProbe probe;
};

Backend& TheBackend() {
  static const auto machine = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = OpenSdlConsole(SdlDisplay::FullScreen, false, "bench", "bench");
    if (auto* reason = std::get_if<std::string>(&opened)) {
      std::fprintf(stderr, "bench: %s\n", reason->c_str());
      std::exit(1);
    }
    auto backend = std::move(std::get<std::unique_ptr<ConsoleMachine>>(opened));
    backend->SetGraphicsMode();
    backend->SetLogicalWindow();
    return backend;
  }();
  static Backend backend{*machine, SdlWindowProbe(*machine)};
  return backend;
}

// Paints into the screen in memory, as the backend's DrawLine does, without the backend.
class MemorySurface final : public DrawingSurface<ConsoleEdition> {
 public:
  explicit MemorySurface(ConsoleScreen& screen) : screen_(screen) {}
  Point<float> Centre() const override { return {0.0f, 0.0f}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    screen_.DrawLine(from.x, from.y, to.x, to.y, colour);
  }

 private:
  ConsoleScreen& screen_;
};

template <class Poll>
std::int64_t DrawPicture(FractalSpiralPlan<ConsoleEdition> plan,
                         DrawingSurface<ConsoleEdition>& surface, Poll&& poll) {
  auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  std::int64_t segments = 0;
  while (!MeasureStep(drawing)) {
    poll();
    CommitStep(drawing);
    segments += plan.armCount;
  }
  return segments;
}

void PictureInMemory(benchmark::State& state) {
  ConsoleScreen screen;
  screen.SetLogicalWindow();
  MemorySurface surface(screen);
  std::int64_t segments = 0;
  for (auto _ : state) {
    for (const auto& plan : Plans()) {
      screen.Clear();
      segments += DrawPicture(plan, surface, [] {});
    }
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  state.SetItemsProcessed(segments);
}

void PictureThroughSdlBackend(benchmark::State& state) {
  ConsoleMachine& services = TheBackend().services;
  SdlWindowProbe& probe = TheBackend().probe;
  ConsoleSurface surface(services);
  std::int64_t segments = 0;
  const auto presentsBefore = probe.presentCount();
  for (auto _ : state) {
    for (const auto& plan : Plans()) {
      services.ClearScreen();
      segments += DrawPicture(plan, surface, [&] { benchmark::DoNotOptimize(services.PollKey()); });
    }
  }
  state.SetItemsProcessed(segments);
  state.counters["presents"] = benchmark::Counter(double(probe.presentCount() - presentsBefore),
                                                  benchmark::Counter::kIsRate);
}

// The picture after `plan` in turn, drawn on a cleared screen as the program draws it, up to the
// present.
void DrawNextPicture(ConsoleServices& services, DrawingSurface<ConsoleEdition>& surface,
                     std::size_t& next) {
  services.ClearScreen();
  DrawPicture(Plans()[next++ % Plans().size()], surface, [] {});
}

// The present that shows a freshly drawn picture, as before the tune or the pause that follows it.
void PresentAfterPicture(benchmark::State& state) {
  ConsoleMachine& services = TheBackend().services;
  SdlWindowProbe& probe = TheBackend().probe;
  ConsoleSurface surface(services);
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DrawNextPicture(services, surface, next);
    state.ResumeTiming();
    probe.PresentIfChanged();
  }
}

// What SDL itself costs to bring the same rectangles to the display, after the same pictures.
void PlainUpdateAfterPicture(benchmark::State& state) {
  ConsoleMachine& services = TheBackend().services;
  SdlWindowProbe& probe = TheBackend().probe;
  ConsoleSurface surface(services);
  // Two rounds learn the rectangle that the present after each picture brings to the display,
  // each picture following the one before it in turn as in the timed rounds.
  std::vector<SDL_Rect> updated(Plans().size());
  std::size_t next = 0;
  for (std::size_t round = 0; round < 2 * Plans().size(); ++round) {
    DrawNextPicture(services, surface, next);
    probe.PresentIfChanged();
    updated[(next - 1) % Plans().size()] = probe.lastUpdate();
  }
  for (auto _ : state) {
    state.PauseTiming();
    DrawNextPicture(services, surface, next);
    state.ResumeTiming();
    SDL_UpdateWindowSurfaceRects(probe.window(), &updated[(next - 1) % Plans().size()], 1);
  }
  probe.Present();
}

void WholePresent(benchmark::State& state) {
  SdlWindowProbe& probe = TheBackend().probe;
  for (auto _ : state)
    probe.Present();
}

// What SDL itself costs to bring the window's pixels to the display, for the same rectangle.
void PlainSurfaceUpdate(benchmark::State& state) {
  SDL_Window* window = TheBackend().probe.window();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  const SDL_Rect whole = {0, 0, surface->w, surface->h};
  for (auto _ : state)
    SDL_UpdateWindowSurfaceRects(window, &whole, 1);
}

void PauseUntilKey(benchmark::State& state) {
  ConsoleMachine& services = TheBackend().services;
  for (auto _ : state) {
    const SDL_TimerID timer = SDL_AddTimer(
        kPauseMilliseconds,
        [](Uint32, void*) -> Uint32 {
          SDL_Event event{};
          event.type = SDL_KEYDOWN;
          event.key.keysym.sym = SDLK_LSHIFT;
          SDL_PushEvent(&event);
          return 0;
        },
        nullptr);
    services.PauseSeconds(0);
    SDL_RemoveTimer(timer);
  }
}

BENCHMARK(PictureInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureThroughSdlBackend)->Unit(benchmark::kMillisecond);
// A fixed number of pictures: on the headless driver the timed update costs next to nothing, and
// the library would go on drawing untimed pictures until the timed part added up to its minimum.
BENCHMARK(PlainUpdateAfterPicture)
    ->Iterations(kPicturesAPresentFollows)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PresentAfterPicture)->Iterations(kPicturesAPresentFollows)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSurfaceUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholePresent)->Unit(benchmark::kMicrosecond);
BENCHMARK(PauseUntilKey)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace volutrix

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  volutrix::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Targets hold for a real display; the headless driver's figures only stand beside them.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
  if (driver == "dummy" || driver == "offscreen") {
    benchmark::Shutdown();
    return 0;
  }
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(volutrix::TheBackend().probe.window(), &width, &height);
  const std::string where =
      "corvenal on " + driver + " " + std::to_string(width) + "x" + std::to_string(height) + ": ";
  // One benchmark's real time over another's, when both ran.
  const auto ratio = [&](const std::string& measured,
                         const std::string& baseline) -> std::optional<double> {
    const auto found = reporter.realTime.find(measured), base = reporter.realTime.find(baseline);
    if (found == reporter.realTime.end() || base == reporter.realTime.end())
      return std::nullopt;
    return found->second / base->second;
  };
  // No target: the user meets this cost in the figures that have one, the key-to-visible time
  // and the present after a picture.
  if (const auto backend = ratio("PictureThroughSdlBackend", "PictureInMemory")) {
    volutrix::bench::ReportMeasure(where + "picture through the backend / in memory alone",
                                   *backend);
  }
  const std::string afterPictures =
      "/iterations:" + std::to_string(volutrix::kPicturesAPresentFollows);
  if (const auto present =
          ratio("PresentAfterPicture" + afterPictures, "PlainUpdateAfterPicture" + afterPictures)) {
    volutrix::bench::ReportFigure(where + "present after a picture / plain window-surface update",
                                  *present, volutrix::bench::Bound::AtMost, 1.2);
  }
  const auto pause = reporter.realTime.find("PauseUntilKey/iterations:1/process_time/real_time");
  if (pause != reporter.realTime.end()) {
    volutrix::bench::ReportFigure(where + "CPU time / wall time of a two-second wait for a key",
                                  reporter.cpuTime[pause->first] / pause->second,
                                  volutrix::bench::Bound::AtMost, 0.02);
  }
  benchmark::Shutdown();
  return 0;
}
