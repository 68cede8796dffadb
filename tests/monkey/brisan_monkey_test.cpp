// SPDX-License-Identifier: MIT
// brisan through its real widgets on Qt's offscreen platform, under a user gone wild.
//
// The length of the run and the seed of the monkey come from the environment:
//   VOLUTRIX_MONKEY_SECONDS (12 unless set) and VOLUTRIX_MONKEY_SEED (1 unless set), which also
//   seeds the window's own generator.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "picture_count.h"
#include "support/offscreen_qt.h"
#include "support/resident_memory.h"
#include "volutrix/window/form1.h"
#include "watched_toolkit.h"
#include "window_monkey.h"

namespace volutrix::testing {
namespace {

constexpr long kDefaultSeconds = 12;
constexpr long kDefaultSeed = 1;
constexpr int kMemorySampleMilliseconds = 1000;
constexpr long kKiBPerMiB = 1024;

long FromEnvironment(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

// What the window shows and holds, as the user and the drawings see it.
struct WindowState {
  std::string caption;
  bool timerEnabled = false;
  int interval = 0;
  window::DrawMode mode = window::DrawMode::Rotating;
  int branching = 0, leftSlider = 0;
  int resolution = 0, rightSlider = 0;

  static WindowState Of(const window::Form1& form) {
    return {form.Command1.Caption(), form.Timer1.Enabled(), form.Timer1.Interval(),
            form.DrawMode,           form.Branching,        form.HScroll1.Value(),
            form.Resolution,         form.HScroll2.Value()};
  }
};

// A state the window can be in: one of the left button's three captions, one of the timer's
// three intervals and the one that goes with the mode, the timer running exactly when the button
// offers to stop it, and the drawing members as the sliders read.
void ExpectPossible(const WindowState& state) {
  EXPECT_TRUE((std::set<std::string>{"> Menu", "&Stop", "&Continue"}.contains(state.caption)))
      << state.caption;
  if (state.mode == window::DrawMode::Fractal) {
    EXPECT_EQ(state.interval, 1000);
  } else {
    EXPECT_TRUE(state.interval == 1 || state.interval == 2000) << state.interval;
  }
  EXPECT_EQ(state.timerEnabled, state.caption == "&Stop") << state.caption;
  EXPECT_EQ(state.branching, state.leftSlider);
  EXPECT_EQ(state.resolution, state.rightSlider * 90);
}

TEST(BrisanMonkey, SurvivesAUserGoneWildWhilePicturesAreDrawn) {
  const long seconds = FromEnvironment("VOLUTRIX_MONKEY_SECONDS", kDefaultSeconds);
  const auto seed =
      static_cast<std::uint32_t>(FromEnvironment("VOLUTRIX_MONKEY_SEED", kDefaultSeed));
  auto qt = MakeOffscreenToolkit();
  WatchedToolkit watched(*qt);
  watched.seed = seed;
  window::Form1 form(watched);
  QMainWindow* main = FindMainWindow();
  ASSERT_NE(main, nullptr);

  PictureCount pictures;
  // A base radius of 0 would plan with a ratio of 0/0; the window's minimum size must keep it away.
  double smallestRadius = std::numeric_limits<double>::infinity();
  watched.afterTick = [&] {
    pictures.CountTick(form);
    smallestRadius = std::min(smallestRadius, form.BaseRadius);
  };

  const ResidentMemory atStart = ResidentMemory::Read();
  std::vector<long> memorySamples;
  QTimer memorySampler;
  QObject::connect(&memorySampler, &QTimer::timeout,
                   [&] { memorySamples.push_back(ResidentMemory::Read().now); });
  memorySampler.start(kMemorySampleMilliseconds);

  bool atTheEnd = false;
  WindowState beforeTheEnd;
  WindowMonkey monkey(*main, watched, seed, std::chrono::seconds(seconds), [&] {
    atTheEnd = true;
    beforeTheEnd = WindowState::Of(form);
  });
  monkey.Start();
  const int status = qt->Run();
  const ResidentMemory atEnd = ResidentMemory::Read();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(qt->Ended());
  EXPECT_FALSE(main->isVisible());
  ASSERT_TRUE(atTheEnd) << "the program ended before the monkey ended it";
  ExpectPossible(beforeTheEnd);
  EXPECT_GT(smallestRadius, 0);
  EXPECT_EQ(form.Branching, form.HScroll1.Value());
  EXPECT_EQ(form.Resolution, form.HScroll2.Value() * 90);
  for (const auto& watch : watched.Watches()) {
    // The layout nests by design: a correction of the size raises the next resize.
    if (watch.name != "Form_Resize") {
      EXPECT_LE(watch.deepest, 1) << watch.name << " ran nested inside itself";
    }
  }
  // The monkey really acted in the middle of pictures.
  EXPECT_GT(pictures.ticks, 0);
  EXPECT_GT(monkey.Total().inTick, 0);

  std::printf("monkey: seed %u, %ld s, ended by %s\n", seed, seconds,
              monkey.Ending() == MonkeyEnding::EndButton     ? "the End button"
              : monkey.Ending() == MonkeyEnding::EndMenuItem ? "the End menu item"
                                                             : "closing the window");
  std::printf("monkey: %ld events sent, %ld of them inside a tick\n", monkey.Total().sent,
              monkey.Total().inTick);
  for (const auto& [kind, count] : monkey.Counts())
    std::printf("monkey:   %-28s %6ld (%ld inside a tick)\n", kind.c_str(), count.sent,
                count.inTick);
  std::printf(
      "monkey: %ld ticks, %ld complete rosettes, %ld complete fractal pictures, "
      "%ld pumps, %ld information boxes, smallest base radius %.0f twips\n",
      pictures.ticks, pictures.rosettes, pictures.fractals, watched.pumps, watched.boxes,
      smallestRadius);
  for (const auto& watch : watched.Watches())
    std::printf("monkey:   handler %-20s %6d runs, nested at most %d deep\n", watch.name.c_str(),
                watch.calls, watch.deepest);
  std::printf("monkey: resident memory at start %ld MiB, final %ld MiB, peak %ld MiB; each second:",
              atStart.now / kKiBPerMiB, atEnd.now / kKiBPerMiB, atEnd.peak / kKiBPerMiB);
  for (const long sample : memorySamples)
    std::printf(" %ld", sample / kKiBPerMiB);
  std::printf("\n");
}

}  // namespace
}  // namespace volutrix::testing
