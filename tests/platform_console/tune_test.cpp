// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace volutrix {
namespace {

constexpr double kSecondsOfLength42 = 240.0 / (120 * 42);

TEST(Tune, CompletionToneIsA1760HzForOneFortySecondNote) {
  TuneSettings settings;
  const auto notes = ParseTune("o4l42a", settings);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NEAR(notes[0].frequency, 1760, 1e-9);
  EXPECT_NEAR(notes[0].soundSeconds, kSecondsOfLength42 * 7 / 8, 1e-12);
  EXPECT_NEAR(notes[0].restSeconds, kSecondsOfLength42 / 8, 1e-12);
}

TEST(Tune, JinglePlaysAChromaticRunUpAndBack) {
  TuneSettings settings;
  const auto notes = ParseTune("l21o3cc+dd+ee-dd-c", settings);
  const std::vector<int> semitonesAboveC = {0, 1, 2, 3, 4, 3, 2, 1, 0};
  ASSERT_EQ(notes.size(), semitonesAboveC.size());
  const double c3 = 880 * std::exp2(-9.0 / 12);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].frequency, c3 * std::exp2(semitonesAboveC[i] / 12.0), 1e-9) << i;
    EXPECT_NEAR(notes[i].soundSeconds + notes[i].restSeconds, 240.0 / (120 * 21), 1e-12);
  }
  EXPECT_EQ(settings.octave, 3);
  EXPECT_EQ(settings.length, 21);
}

struct ParseCase {
  const char* tune;
  double frequency;  // of the one note the tune plays, after the jingle's settings
  int length;
};

// Octave and length carry over from the jingle (o3, l21); letters in either case, both sharps,
// flats across the octave's foot, and whatever the language does not know, skipped.
TEST(Tune, ReadsEachTuneWithTheSettingsLeftByTheLastOne) {
  const double a3 = 880;
  const std::vector<ParseCase> cases = {
      {"a", a3, 21},
      {"A", a3, 21},
      {"g#", a3 * std::exp2(-1.0 / 12), 21},
      {"g+", a3 * std::exp2(-1.0 / 12), 21},
      {"c-", a3 * std::exp2(-10.0 / 12), 21},
      {"l8a", a3, 8},
      {"xyz!a 7", a3, 21},
      {"l0l65o7o99a", a3, 21},
      {"o0a", 110, 21},
      {"la", a3, 21},
  };
  for (const auto& row : cases) {
    TuneSettings settings;
    ParseTune("l21o3", settings);
    const auto notes = ParseTune(row.tune, settings);
    ASSERT_EQ(notes.size(), 1u) << row.tune;
    EXPECT_NEAR(notes[0].frequency, row.frequency, 1e-9) << row.tune;
    EXPECT_EQ(settings.length, row.length) << row.tune;
  }
}

int RisingEdges(const std::vector<std::int16_t>& samples) {
  int edges = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    edges += samples[i - 1] <= 0 && samples[i] > 0;
  return edges;
}

// A whole number of samples per period would play 1760 Hz as about 1696 Hz at 44.1 kHz.
TEST(Tune, SquareWaveKeepsThePitchExact) {
  const std::vector<Note> second = {{1760, 1.0, 0.0}};
  EXPECT_NEAR(RisingEdges(SquareWave(second, 44100)), 1760, 1);
}

TEST(Tune, SquareWaveRampsAtEveryEdgeAndRestsBetweenNotes) {
  const std::vector<Note> notes = {{440, 0.1, 0.05}, {880, 0.1, 0.0}};
  const auto samples = SquareWave(notes, 44100);
  ASSERT_EQ(samples.size(), 44100u * 25 / 100);
  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples[4410 - 1], 0);  // the end of the first note
  for (std::size_t i = 4410; i < 4410 + 2205; ++i)
    ASSERT_EQ(samples[i], 0) << i;
  // The first samples climb to full height instead of jumping there.
  const int fullHeight = std::abs(samples[2000]);
  EXPECT_GT(fullHeight, 4000);
  EXPECT_LT(std::abs(samples[10]), fullHeight / 4);
  EXPECT_LT(std::abs(samples[4410 - 10]), fullHeight / 4);
}

}  // namespace
}  // namespace volutrix
