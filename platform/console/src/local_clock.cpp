// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/local_clock.h"

#include <chrono>
#include <ctime>

namespace volutrix {

// Takes the system clock's whole seconds apart as local time and adds back the fraction that the
// conversion to time_t drops, so the result has sub-second steps.
double LocalSecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto fraction = duration<double>(now - system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace volutrix
