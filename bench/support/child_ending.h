// SPDX-License-Identifier: MIT
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace volutrix::bench {

// How often a program asked to end is looked at: far below any limit it is given.
inline constexpr auto kEndingPoll = std::chrono::milliseconds(10);

// Waits up to `limit` for a child program that was asked to end; one that is still running then is
// killed, so that a hung program never outlives the benchmark. Its wait status, or nothing when it
// had to be killed.
inline std::optional<int> EndedWithin(pid_t child, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(kEndingPoll);
  }
  return status;
}

}  // namespace volutrix::bench
