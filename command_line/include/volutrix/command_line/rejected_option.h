// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace volutrix {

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
