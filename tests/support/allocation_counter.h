// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace volutrix::testing {

// The number of allocations through operator new since the program started. Linking this in
// replaces the global operator new, so that a loop can be shown to allocate nothing.
std::int64_t AllocationCount();

}  // namespace volutrix::testing
