// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

namespace volutrix::testing {

// The process's resident memory now and at its peak, in KiB, as the kernel counts it.
struct ResidentMemory {
  long now = 0;
  long peak = 0;

  static ResidentMemory Read() {
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      std::istringstream fields(line);
      std::string key;
      long kib = 0;
      fields >> key >> kib;
      if (key == "VmRSS:")
        memory.now = kib;
      else if (key == "VmHWM:")
        memory.peak = kib;
    }
    return memory;
  }
};

// The resident memory now in bytes; 0 when it cannot be read.
inline std::size_t ResidentBytesNow() {
  constexpr std::size_t kBytesPerKiB = 1024;
  return static_cast<std::size_t>(ResidentMemory::Read().now) * kBytesPerKiB;
}

}  // namespace volutrix::testing
