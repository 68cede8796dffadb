// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>

namespace volutrix {

// A wait only wakes this often without cause, to no purpose but to stay robust against lost
// wake-ups.
inline constexpr int kLongWaitMilliseconds = 500;

// How long one wait for events may last on the way to `deadline` (time_point::max() for none),
// in the milliseconds that the event waits take.
inline int WaitTimeoutMilliseconds(std::chrono::steady_clock::time_point deadline,
                                   std::chrono::steady_clock::time_point now) {
  if (deadline == std::chrono::steady_clock::time_point::max())
    return kLongWaitMilliseconds;
  // Rounded up, so that the wait never wakes early and turns into a spin.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  return static_cast<int>(std::min<long long>(left, kLongWaitMilliseconds));
}

}  // namespace volutrix
