// SPDX-License-Identifier: MIT
// How soon a key press shows its whole picture: corvenal with waiting on, from the press that ends
// the wait to its next picture complete on the screen, against a trivial SDL program that fills
// its window at every press. Both run in turn in the X server that the environment names
// (`./dev bench` starts private ones of 1920x1080 and 3840x2160), with the same keys sent through
// XTest and the screen read back through XGetImage of one pixel in the same way: for corvenal a
// pixel that only the last line of the new picture paints, for the trivial program one that its
// fill changes.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_ending.h"
#include "support/figures.h"
#include "support/ratio_reporter.h"
#include "trivial_key_colours.h"
#include "volutrix/geometry/colours.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/picture_fit.h"
#include "volutrix/render/picture_source.h"

namespace volutrix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeed = 7;
constexpr int kPresses = 16;
// After a picture is visible, corvenal sounds its short completion tone before it waits for the
// next key, and a key that comes during the tone does not end that wait: the next press comes
// well after it.
constexpr auto kAfterVisible = std::chrono::milliseconds(400);
// How long a start, or a picture after a key, may take before the run counts as failed.
constexpr auto kLongestWait = std::chrono::seconds(10);
// With waiting on no new picture begins by itself: this long without one shows that it is on.
constexpr auto kQuietWithWaiting = std::chrono::milliseconds(1500);
constexpr auto kTitleKeyInterval = std::chrono::milliseconds(300);
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_key_to_visible: %s\n", why.c_str());
  std::exit(1);
}

Display* X() {
  static Display* const display = [] {
    Display* opened = XOpenDisplay(nullptr);
    if (opened == nullptr)
      Fail("cannot open the X display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(opened, &event, &error, &major, &minor))
      Fail("the X server has no XTest extension");
    return opened;
  }();
  return display;
}

// A key pressed and let go, as a user types it.
void Type(KeySym key) {
  const KeyCode code = XKeysymToKeycode(X(), key);
  XTestFakeKeyEvent(X(), code, True, CurrentTime);
  XTestFakeKeyEvent(X(), code, False, CurrentTime);
  XFlush(X());
}

std::uint32_t ScreenColour(int x, int y) {
  XImage* image = XGetImage(X(), DefaultRootWindow(X()), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr)
    Fail("cannot read the screen back");
  const auto colour = std::uint32_t(XGetPixel(image, 0, 0)) & kRgbMask;
  XDestroyImage(image);
  return colour;
}

// Reads the screen's pixel until it shows `colour`; how long that took from `since`, or nothing by
// the deadline.
std::optional<Clock::duration> UntilShown(int x, int y, std::uint32_t colour,
                                          Clock::time_point since) {
  while (ScreenColour(x, y) != colour) {
    if (Clock::now() - since > kLongestWait)
      return std::nullopt;
  }
  return Clock::now() - since;
}

// A program started with its standard output in a pipe, ended with SPACE.
class Program {
 public:
  Program(const char* path, std::vector<std::string> arguments) {
    int out[2];
    if (pipe(out) != 0)
      Fail("cannot make a pipe");
    pid_ = fork();
    if (pid_ < 0)
      Fail("cannot start " + std::string(path));
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv{const_cast<char*>(path)};
      for (std::string& argument : arguments)
        argv.push_back(argument.data());
      argv.push_back(nullptr);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execv(path, argv.data());
      _exit(127);
    }
    close(out[1]);
    output_ = out[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
  }
  ~Program() {
    Type(XK_space);
    bench::EndedWithin(pid_, kLongestWait);
    close(output_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The next whole line of its output, waiting at most `wait` for it.
  std::optional<std::string> NextLine(Clock::duration wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0)
        return std::nullopt;
      pollfd readable = {output_, POLLIN, 0};
      if (poll(&readable, 1, int(left.count())) <= 0)
        continue;
      char buffer[256];
      const ssize_t got = read(output_, buffer, sizeof buffer);
      if (got <= 0)
        return std::nullopt;
      pending_.append(buffer, std::size_t(got));
    }
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
};

// Paints a picture's segments into a 640x480 screen, noting for every pixel which segment last
// changed it.
class PictureScreen final : public DrawingSurface<ConsoleEdition> {
 public:
  PictureScreen() { screen.SetLogicalWindow(); }
  Point<float> Centre() const override { return {0.0f, 0.0f}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    screen.DrawLine(from.x, from.y, to.x, to.y, colour);
    const raster::PixelBox box = screen.TakeChanged();
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        const std::size_t at = std::size_t(y) * kConsoleScreenWidth + std::size_t(x);
        if (screen.Pixel(x, y) != shown_[at]) {
          shown_[at] = screen.Pixel(x, y);
          lastChange[at] = segments_;
        }
      }
    }
    ++segments_;
  }

  ConsoleScreen screen;
  std::vector<long> lastChange =
      std::vector<long>(std::size_t{kConsoleScreenWidth} * kConsoleScreenHeight, -1);

 private:
  ConsoleScreen::Pixels shown_{};
  long segments_ = 0;
};

struct Marker {
  int x = 0;
  int y = 0;
  std::uint32_t colour = 0;
};

// For each of corvenal's pictures from the first, the screen pixel that reaches its final colour
// last among those that the picture before shows in another colour: whatever present shows it,
// shows the picture complete (but for pixels that look as they did).
std::vector<Marker> Markers(int pictures) {
  const PictureArea area =
      FitPicture(DisplayWidth(X(), DefaultScreen(X())), DisplayHeight(X(), DefaultScreen(X())));
  ConsolePictures sequence = render::ConsolePicturesOf(kSeed);
  std::vector<Marker> markers;
  ConsoleScreen previous;
  for (int picture = 1; picture <= pictures; ++picture) {
    auto plan = sequence.Next().plan;
    PictureScreen drawn;
    render::DrawConsolePicture(plan, drawn);
    long latest = -1;
    std::optional<Marker> last;
    for (int y = 0; y < kConsoleScreenHeight; ++y) {
      for (int x = 0; x < kConsoleScreenWidth; ++x) {
        const std::size_t at = std::size_t(y) * kConsoleScreenWidth + std::size_t(x);
        const PaletteColour colour = drawn.screen.Pixel(x, y);
        if (drawn.lastChange[at] > latest && previous.Pixel(x, y) != colour) {
          latest = drawn.lastChange[at];
          // The middle of the output pixels that show the screen pixel.
          last = Marker{area.x + (2 * x + 1) * area.width / (2 * kConsoleScreenWidth),
                        area.y + (2 * y + 1) * area.height / (2 * kConsoleScreenHeight),
                        kPcPalette[colour]};
        }
      }
    }
    if (!last)
      Fail("picture " + std::to_string(picture) + " looks as the one before it");
    markers.push_back(*last);
    previous = drawn.screen;
  }
  return markers;
}

// corvenal's number of the picture that a seed line names ("picture K seed N"), or 0.
int PictureOfLine(const std::string& line) {
  int picture = 0;
  unsigned long seed = 0;
  return std::sscanf(line.c_str(), "picture %d seed %lu", &picture, &seed) == 2 ? picture : 0;
}

void CorvenalKeyToVisible(benchmark::State& state) {
  // Enough for the pictures that starting up may go through, and then one for every press.
  constexpr int kPicturesAtStart = 8;
  const std::vector<Marker> markers = Markers(kPicturesAtStart + kPresses);
  Program corvenal(VOLUTRIX_CORVENAL, {"--seed", std::to_string(kSeed), "--print-seeds"});
  // Any key ends the title screen; then ENTER switches waiting on.
  int picture = 0;
  const auto start = Clock::now();
  while (picture == 0) {
    if (Clock::now() - start > kLongestWait)
      Fail("corvenal showed no picture");
    Type(XK_x);
    if (const auto line = corvenal.NextLine(kTitleKeyInterval))
      picture = PictureOfLine(*line);
  }
  Type(XK_Return);
  while (const auto line = corvenal.NextLine(kQuietWithWaiting))
    picture = PictureOfLine(*line);
  for (auto _ : state) {
    if (picture >= int(markers.size()))
      Fail("corvenal went past the pictures foreseen");
    const Marker& next = markers[std::size_t(picture)];
    if (ScreenColour(next.x, next.y) == next.colour)
      Fail("picture " + std::to_string(picture + 1) + " would seem shown before its key");
    const auto pressed = Clock::now();
    Type(XK_x);
    const auto took = UntilShown(next.x, next.y, next.colour, pressed);
    if (!took)
      Fail("corvenal's picture " + std::to_string(picture + 1) + " did not show");
    state.SetIterationTime(std::chrono::duration<double>(*took).count());
    const auto line = corvenal.NextLine(kLongestWait);
    if (!line || PictureOfLine(*line) != picture + 1)
      Fail("corvenal did not begin picture " + std::to_string(picture + 1));
    picture += 1;
    std::this_thread::sleep_for(kAfterVisible);
  }
}

void TrivialKeyToVisible(benchmark::State& state) {
  const int x = DisplayWidth(X(), DefaultScreen(X())) / 2;
  const int y = DisplayHeight(X(), DefaultScreen(X())) / 2;
  Program trivial(VOLUTRIX_TRIVIAL_KEY_WINDOW, {});
  if (!UntilShown(x, y, bench::kTrivialKeyColours[0], Clock::now()))
    Fail("the trivial program's window did not show");
  std::size_t shown = 0;
  for (auto _ : state) {
    const std::uint32_t next =
        bench::kTrivialKeyColours[++shown % bench::kTrivialKeyColours.size()];
    const auto pressed = Clock::now();
    Type(XK_x);
    const auto took = UntilShown(x, y, next, pressed);
    if (!took)
      Fail("the trivial program's fill did not show");
    state.SetIterationTime(std::chrono::duration<double>(*took).count());
    std::this_thread::sleep_for(kAfterVisible);
  }
}

BENCHMARK(TrivialKeyToVisible)
    ->Iterations(kPresses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CorvenalKeyToVisible)
    ->Iterations(kPresses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The time of the benchmark whose name begins with `name`, or nothing when it did not run.
std::optional<double> TimeOf(const std::map<std::string, double>& times, const std::string& name) {
  for (const auto& [benchmark, time] : times) {
    if (benchmark.rfind(name, 0) == 0)
      return time;
  }
  return std::nullopt;
}

}  // namespace
}  // namespace volutrix

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  volutrix::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto corvenal = volutrix::TimeOf(reporter.realTime, "CorvenalKeyToVisible");
  const auto trivial = volutrix::TimeOf(reporter.realTime, "TrivialKeyToVisible");
  if (corvenal && trivial) {
    Display* display = volutrix::X();
    const std::string size = std::to_string(DisplayWidth(display, DefaultScreen(display))) + "x" +
                             std::to_string(DisplayHeight(display, DefaultScreen(display)));
    volutrix::bench::ReportFigure(
        "corvenal on x11 " + size + ": key to complete picture visible / trivial SDL program's",
        *corvenal / *trivial, volutrix::bench::Bound::AtMost, 1.3);
  }
  benchmark::Shutdown();
  return 0;
}
