// SPDX-License-Identifier: MIT
#pragma once

#include <getopt.h>

#include <string>

namespace volutrix {

// What getopt_long just rejected, for a usage error: a long option that lacks its value or was
// given one it does not take, by its full name from `longOptions`, whose row i getopt_long returns
// as `firstLongOption` + i; a short option by its letter, as it may stand in a cluster; any other
// argument as typed. `result` is getopt_long's ':' or '?', and `argv` what it read.
std::string RejectedOption(int result, const option* longOptions, int firstLongOption,
                           char* const argv[]);

}  // namespace volutrix
