// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "sdl_test_environment.h"
#include "volutrix/platform/console/console_probe.h"

namespace volutrix {
namespace {

constexpr double kSampleRate = 44100;
// "o4l42a": A in octave 4 for 1/42 of a whole note at tempo 120, sounding 7/8 of it.
constexpr double kCompletionToneSeconds = 240.0 / (120 * 42) * 7 / 8;
constexpr double kCompletionToneHertz = 1760;
// The samples of one buffer of the sound device that the services open.
constexpr std::size_t kDeviceBufferSamples = 512;

std::unique_ptr<ConsoleMachine> OpenServices() {
  auto opened = testing::OpenSdlConsoleForTests();
  if (auto* reason = std::get_if<std::string>(&opened))
    ADD_FAILURE() << *reason;
  return std::get<std::unique_ptr<ConsoleMachine>>(std::move(opened));
}

// Where a tone lies in a stream of samples: its first and last sounding sample, and the samples
// where it rises through zero.
struct Tone {
  std::size_t first = 0, last = 0;
  std::vector<std::size_t> rising;

  double seconds() const { return double(last - first + 1) / kSampleRate; }
  double hertz() const {
    return double(rising.size() - 1) * kSampleRate / double(rising.back() - rising.front());
  }
};

Tone ToneIn(const std::vector<std::int16_t>& samples) {
  Tone tone;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i] != 0 && tone.first == 0)
      tone.first = i;
    if (samples[i] != 0)
      tone.last = i;
    if (samples[i - 1] <= 0 && samples[i] > 0)
      tone.rising.push_back(i);
  }
  return tone;
}

// SDL's disk driver writes what the device plays to a file, begun afresh each time the device is
// opened: the tones are measured from it.
class SdlDiskSound : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseHeadlessSdl("disk");
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override { std::remove(file_.c_str()); }

  std::vector<std::int16_t> Played() const {
    std::ifstream in(file_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  std::uintmax_t PlayedBytes() const { return std::filesystem::file_size(file_); }

  const std::string file_ = ::testing::TempDir() + "tone-" + std::to_string(getpid()) + ".raw";
};

TEST_F(SdlDiskSound, CompletionToneSoundsAt1760HzForSevenEighthsOfItsNote) {
  {
    auto services = OpenServices();
    ASSERT_TRUE(services);
    ASSERT_TRUE(ConsoleProbe(*services).hasSound());
    services->PlayTune("o4l42a");
  }
  const Tone tone = ToneIn(Played());
  ASSERT_GT(tone.rising.size(), 10u) << "no tone";
  EXPECT_NEAR(tone.seconds(), kCompletionToneSeconds, 0.001);
  EXPECT_NEAR(tone.hertz(), kCompletionToneHertz, 10);
}

// A device left running plays silence: at 44,100 samples a second, 88 KB a second into the file.
TEST_F(SdlDiskSound, BetweenTunesTheDeviceRests) {
  auto services = OpenServices();
  ASSERT_TRUE(services);
  services->PlayTune("o4l42a");
  const std::uintmax_t afterTheTune = PlayedBytes();
  services->WaitSeconds(0.5);
  EXPECT_EQ(PlayedBytes(), afterTheTune);
}

// The device that comes back for a tune plays the tune from its first sample, whole.
TEST_F(SdlDiskSound, ATuneAfterARestStartsAtOnceAndSoundsWhole) {
  auto services = OpenServices();
  ASSERT_TRUE(services);
  services->PlayTune("o4l42a");
  services->WaitSeconds(0.3);
  services->PlayTune("o4l42a");
  const Tone tone = ToneIn(Played());
  ASSERT_GT(tone.rising.size(), 10u) << "no tone";
  // The tone's envelope begins at zero, so its first sounding sample is the second one; SDL's
  // device thread, which starts as the device opens, may play one buffer of silence before it
  // sees the device running, and that is as late as a tune may start.
  EXPECT_LE(tone.first, kDeviceBufferSamples + 1);
  EXPECT_NEAR(tone.seconds(), kCompletionToneSeconds, 0.001);
  EXPECT_NEAR(tone.hertz(), kCompletionToneHertz, 10);
}

TEST(SdlConsoleSound, WithoutASoundDeviceATuneTakesItsTimeInSilence) {
  testing::UseHeadlessSdl("no-such-driver");
  auto services = OpenServices();
  ASSERT_TRUE(services);
  EXPECT_FALSE(ConsoleProbe(*services).hasSound());
  const auto start = std::chrono::steady_clock::now();
  services->PlayTune("l4c");  // a quarter note at tempo 120: half a second
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.499);
  EXPECT_LT(seconds, 3);
}

}  // namespace
}  // namespace volutrix
