// SPDX-License-Identifier: MIT
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

// GCC cannot see that the replaced operator new below allocates with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::int64_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace volutrix::testing {

std::int64_t AllocationCount() {
  return allocations;
}

}  // namespace volutrix::testing
