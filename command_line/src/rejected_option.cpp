// SPDX-License-Identifier: MIT
#include "volutrix/command_line/rejected_option.h"

namespace volutrix {

namespace {

// Builds the messages for options and arguments that are refused, returning each as a string and
// printing nothing. Quoted adds single quotes but escapes nothing, so an empty value still shows,
// as ''.
std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

}  // namespace

std::string UnknownOption(std::string_view typed) {
  return "unknown option " + Quoted(typed);
}

std::string MissingValue(std::string_view option) {
  return "option " + Quoted(option) + " needs a value";
}

std::string UnwantedValue(std::string_view option) {
  return "option " + Quoted(option) + " takes no value";
}

// `takes` goes in unquoted, as a phrase: "--delay", "a whole number", "x" give "option '--delay'
// needs a whole number, not 'x'".
std::string WrongValue(std::string_view option, std::string_view takes, std::string_view value) {
  return "option " + Quoted(option) + " needs " + std::string(takes) + ", not " + Quoted(value);
}

std::string UnexpectedArgument(std::string_view argument) {
  return "unexpected argument " + Quoted(argument);
}

}  // namespace volutrix
