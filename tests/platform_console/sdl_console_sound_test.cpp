// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "sdl_test_environment.h"
#include "volutrix/platform/console/sdl_console_services.h"

namespace volutrix {
namespace {

std::unique_ptr<SdlConsoleServices> OpenServices() {
  auto opened = SdlConsoleServices::Open();
  if (auto* reason = std::get_if<std::string>(&opened))
    ADD_FAILURE() << *reason;
  return std::get<std::unique_ptr<SdlConsoleServices>>(std::move(opened));
}

// SDL's disk driver writes what the device plays to a file: the tone is measured from it.
TEST(SdlConsoleSound, CompletionToneSoundsAt1760HzForSevenEighthsOfItsNote) {
  testing::UseHeadlessSdl("disk");
  const std::string file = ::testing::TempDir() + "tone-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    auto services = OpenServices();
    ASSERT_TRUE(services);
    ASSERT_TRUE(services->hasSound());
    services->PlayTune("o4l42a");
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::remove(file.c_str());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);

  std::size_t first = 0, last = 0;
  std::vector<std::size_t> rising;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i] != 0 && first == 0)
      first = i;
    if (samples[i] != 0)
      last = i;
    if (samples[i - 1] <= 0 && samples[i] > 0)
      rising.push_back(i);
  }
  ASSERT_GT(rising.size(), 10u) << "no tone in " << samples.size() << " samples";
  const double sounding = double(last - first + 1) / 44100;
  EXPECT_NEAR(sounding, 240.0 / (120 * 42) * 7 / 8, 0.001);
  const auto periods = static_cast<double>(rising.size() - 1);
  const double frequency = periods * 44100 / double(rising.back() - rising.front());
  EXPECT_NEAR(frequency, 1760, 10);
}

TEST(SdlConsoleSound, WithoutASoundDeviceATuneTakesItsTimeInSilence) {
  testing::UseHeadlessSdl("no-such-driver");
  auto services = OpenServices();
  ASSERT_TRUE(services);
  EXPECT_FALSE(services->hasSound());
  const auto start = std::chrono::steady_clock::now();
  services->PlayTune("l4c");  // a quarter note at tempo 120: half a second
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.499);
  EXPECT_LT(seconds, 3);
}

}  // namespace
}  // namespace volutrix
