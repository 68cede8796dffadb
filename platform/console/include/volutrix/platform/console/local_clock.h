// SPDX-License-Identifier: MIT
#pragma once

namespace volutrix {

// Local time in seconds since midnight, to the microsecond.
double LocalSecondsSinceMidnight();

}  // namespace volutrix
