#pragma once

#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace volutrix::testing {

// The process's resident memory in bytes, as the kernel counts it; 0 when it cannot be read.
inline std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t totalPages = 0, residentPages = 0;
  if (!(statm >> totalPages >> residentPages))
    return 0;
  return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace volutrix::testing
