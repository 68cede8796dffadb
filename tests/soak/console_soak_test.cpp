// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "key_feeder.h"
#include "platform_console/sdl_test_environment.h"
#include "soak_services.h"
#include "soak_settings.h"
#include "volutrix/console/console_program.h"
#include "volutrix/console/console_texts.h"
#include "volutrix/platform/console/console_probe.h"
#include "volutrix/platform/console/key_queue.h"

namespace volutrix {
namespace {

using testing::KeyFeeder;
using testing::SoakServices;
using testing::SoakSettings;

constexpr double kMegabyte = 1024.0 * 1024.0;
// Resident memory may move this much after the warm-up without counting as growth: the
// allocator's pools and AddressSanitizer's quarantine (bounded for this program) settle in whole
// pages. A long run's leak of a few kilobytes per picture goes past it.
constexpr std::size_t kResidentTolerance = std::size_t{4} * 1024 * 1024;

struct SoakRun {
  int status = -1;
  bool hadSound = false;
  SoakServices::Figures figures;
  KeyFeeder::Counts sent;
};

// The whole program on the real SDL backend, headless, until the feeder's SPACE ends it.
SoakRun RunSoak(const SoakSettings& settings) {
  testing::UseHeadlessSdl(settings.audioDriver.c_str());
  auto opened = testing::OpenSdlConsoleForTests();
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *reason;
    return {};
  }
  auto& services = *std::get<std::unique_ptr<ConsoleMachine>>(opened);
  SoakRun run;
  run.hadSound = ConsoleProbe(services).hasSound();
  KeyFeeder feeder(settings.seed, settings.meanKeySeconds);
  SoakServices soak(services, feeder, settings);
  try {
    RunConsoleProgram(soak, TextsOf<ConsoleLanguage::English>());
  } catch (const ProgramEnd& end) {
    run.status = end.status;
  }
  feeder.Stop();
  run.figures = soak.figures();
  run.sent = feeder.counts();
  return run;
}

std::string FloodRuns(const SoakServices::Figures& f) {
  std::string runs;
  for (const std::uint64_t read : f.floodKeysRead)
    runs += (runs.empty() ? "" : " and ") + std::to_string(read);
  return runs.empty() ? "none" : runs;
}

void Report(const SoakRun& run) {
  const auto& f = run.figures;
  std::printf(
      "console soak: %d complete pictures of %d started, %d waits for a key, %d tunes\n"
      "  keys: %llu pressed and %llu repeats of the held key (%llu events, %llu refused by SDL),"
      " %llu read, %s read from the floods,"
      " longest backlog %llu\n"
      "  resident memory: %.1f MB after the warm-up, peak %.1f MB after it (%.1f MB overall),"
      " final %.1f MB\n"
      "  tunes took %.3f to %.3f s longer than their notes\n",
      f.completePictures, f.picturesStarted, f.waitsForAKey, f.tunesPlayed,
      static_cast<unsigned long long>(run.sent.keys),
      static_cast<unsigned long long>(run.sent.repeats),
      static_cast<unsigned long long>(run.sent.events),
      static_cast<unsigned long long>(run.sent.refused),
      static_cast<unsigned long long>(f.keysRead), FloodRuns(f).c_str(),
      static_cast<unsigned long long>(f.longestKeyBacklog),
      double(f.residentAfterWarmUp) / kMegabyte, double(f.residentPeakAfterWarmUp) / kMegabyte,
      double(f.residentPeak) / kMegabyte, double(f.residentFinal) / kMegabyte, f.leastTuneOvertime,
      f.mostTuneOvertime);
}

TEST(ConsoleSoak, PicturesUnderRandomKeysFloodsAndAHeldKeyKeepMemoryFlat) {
  const SoakSettings settings = SoakSettings::FromEnvironment();
  const SoakRun run = RunSoak(settings);
  Report(run);
  const auto& f = run.figures;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(f.lastKey, " ");
  // Pictures go on completing while a held key that the end waits for is let go.
  EXPECT_GE(f.completePictures, settings.pictures);
  EXPECT_GT(f.waitsForAKey, 0) << "ENTER never switched waiting on";
  EXPECT_EQ(run.sent.refused, 0u)
      << "SDL's own queue holds 65,535 events, three per key of a flood";
  EXPECT_LE(f.longestKeyBacklog, KeyQueue::kCapacity);
  // The queue is full after each flood and holds no more than its bound.
  EXPECT_EQ(f.floodKeysRead.size(), settings.floodKeys > 0 ? 2u : 0u);
  for (const std::uint64_t read : f.floodKeysRead) {
    EXPECT_LE(read, KeyQueue::kCapacity);
    EXPECT_GE(read, std::min<std::uint64_t>(KeyQueue::kCapacity, settings.floodKeys));
  }
  EXPECT_LE(f.residentPeakAfterWarmUp, f.residentAfterWarmUp + kResidentTolerance);
}

// With no sound device the jingle and the completion tones keep their time in silence, so the
// program runs as it does with one.
TEST(ConsoleSoak, WithoutASoundDeviceTunesKeepTheirTime) {
  SoakSettings settings;
  settings.pictures = 6;
  settings.warmUpPictures = 1;
  settings.floodKeys = 0;
  settings.holdSeconds = 0;
  settings.meanKeySeconds = 0;
  settings.audioDriver = "no-such-driver";
  const SoakRun run = RunSoak(settings);
  Report(run);
  const auto& f = run.figures;
  EXPECT_FALSE(run.hadSound);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(f.completePictures, settings.pictures);
  // The jingle, and the tone of at least the picture after the first, which ENTER ended.
  EXPECT_GE(f.tunesPlayed, 2);
  EXPECT_GE(f.leastTuneOvertime, -0.001);
  EXPECT_LT(f.mostTuneOvertime, 1.0);
}

}  // namespace
}  // namespace volutrix
