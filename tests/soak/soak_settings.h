// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace volutrix::testing {

// How long a soak runs and how hard it presses. The defaults are the short run of the test suite;
// the environment names a longer one (see scripts/console-soak).
struct SoakSettings {
  // Complete pictures before the program is ended with SPACE.
  int pictures = 150;
  // Memory is measured from this complete picture on: the pictures before it let every cache,
  // pool and buffer reach its working size.
  int warmUpPictures = 50;
  // Keys pressed at once, in each of two bursts: one during the warm-up, one after it.
  int floodKeys = 1000;
  // How long one key is held down, repeating, after the flood.
  double holdSeconds = 2;
  // Mean time between the keys a user presses at random; 0 presses none.
  double meanKeySeconds = 0.25;
  std::uint32_t seed = 20261223;
  // The SDL audio driver: "dummy" plays into nothing, a driver that cannot open gives no device.
  std::string audioDriver = "dummy";

  // The settings with whatever the environment overrides: VOLUTRIX_SOAK_PICTURES, _FLOOD,
  // _HOLD_SECONDS and _SEED. The warm-up is the first hundred pictures, or a third of a shorter
  // run.
  static SoakSettings FromEnvironment() {
    SoakSettings settings;
    if (const char* value = std::getenv("VOLUTRIX_SOAK_PICTURES"))
      settings.pictures = std::max(1, std::atoi(value));
    if (const char* value = std::getenv("VOLUTRIX_SOAK_FLOOD"))
      settings.floodKeys = std::max(0, std::atoi(value));
    if (const char* value = std::getenv("VOLUTRIX_SOAK_HOLD_SECONDS"))
      settings.holdSeconds = std::max(0.0, std::atof(value));
    if (const char* value = std::getenv("VOLUTRIX_SOAK_SEED"))
      settings.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    settings.warmUpPictures = std::min(kLongRunWarmUp, settings.pictures / 3);
    return settings;
  }

  static constexpr int kLongRunWarmUp = 100;
};

}  // namespace volutrix::testing
