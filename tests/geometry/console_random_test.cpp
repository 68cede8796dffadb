// SPDX-License-Identifier: MIT
#include "volutrix/geometry/console_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace volutrix {
namespace {

TEST(ConsoleRandom, DrawsRepeatForASeedAndStayBelowOne) {
  ConsoleRandom random;
  random.Seed(45296789);
  std::vector<float> first;
  for (int i = 0; i < 100000; ++i) {
    const float u = random();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    if (i < 10)
      first.push_back(u);
  }
  random.Seed(45296789);
  for (const float u : first)
    EXPECT_EQ(random(), u);
}

// Every monitor's program of one start, and every window of one program, reads the same clock.
TEST(ConsoleSeedApart, ProcessesAndWindowsOfOneMillisecondSeedApart) {
  constexpr std::uint32_t kClockSeed = 45296789;
  EXPECT_EQ(ConsoleSeedApart(kClockSeed, 0), kClockSeed);
  std::set<std::uint32_t> seeds;
  constexpr int kProcesses = 64, kWindows = 16;
  for (std::uint64_t process = 1; process <= kProcesses; ++process) {
    for (std::uint64_t window = 0; window < kWindows; ++window)
      seeds.insert(ConsoleSeedApart(kClockSeed, process << 32 | (0x400000 + window)));
  }
  EXPECT_EQ(seeds.size(), std::size_t{kProcesses} * kWindows);
  // Two clocks a millisecond apart stay apart for one process too.
  EXPECT_NE(ConsoleSeedApart(kClockSeed, 7), ConsoleSeedApart(kClockSeed + 1, 7));
}

}  // namespace
}  // namespace volutrix
