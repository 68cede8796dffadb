// SPDX-License-Identifier: MIT
#pragma once

#include <getopt.h>

#include <string>
#include <string_view>

namespace volutrix {

// What getopt_long just rejected, for a usage error, in a program of long options only that reads
// its arguments in order ("+" in its option string): a long option that lacks its value or was
// given one it does not take, by its full name from `longOptions`, whose row i getopt_long returns
// as `firstLongOption` + i; anything else by the whole `argument` that getopt_long was reading,
// which it names by its first letter alone (`-window` is not `-w`). `result` is getopt_long's ':'
// or '?'.
std::string RejectedOption(int result, const option* longOptions, int firstLongOption,
                           const char* argument);

// The argument that the next getopt_long call reads, in a program of long options only that reads
// its arguments in order; optind 0 asks getopt_long to start afresh at the first. Empty past the
// last.
inline const char* ArgumentRead(int argc, char* const argv[]) {
  const int next = optind > 0 ? optind : 1;
  return next < argc ? argv[next] : "";
}

// The problems that a usage error names, each worded once for every program. An option is named
// by its long name with two dashes ("--seed") however it was typed; what the user typed that names
// no option is named whole, as typed.

// "unknown option '-frobnicate'".
std::string UnknownOption(std::string_view typed);
// "option '--seed' needs a value".
std::string MissingValue(std::string_view option);
// "option '--help' takes no value".
std::string UnwantedValue(std::string_view option);
// "option '--seed' needs a whole number 0..4294967295, not '-3'": `takes` says what it takes.
std::string WrongValue(std::string_view option, std::string_view takes, std::string_view value);
// "unexpected argument 'picture'".
std::string UnexpectedArgument(std::string_view argument);

}  // namespace volutrix
