// SPDX-License-Identifier: MIT
#include "volutrix/command_line/rejected_option.h"

namespace volutrix {

std::string RejectedOption(int result, const option* longOptions, int firstLongOption,
                           const char* argument) {
  if (optopt >= firstLongOption) {
    const std::string name = std::string("--") + longOptions[optopt - firstLongOption].name;
    return result == ':' ? "option '" + name + "' needs a value"
                         : "option '" + name + "' takes no value";
  }
  return "unknown option '" + std::string(argument) + "'";
}

}  // namespace volutrix
