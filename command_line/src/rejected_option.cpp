// SPDX-License-Identifier: MIT
#include "volutrix/command_line/rejected_option.h"

namespace volutrix {

std::string RejectedOption(int result, const option* longOptions, int firstLongOption,
                           char* const argv[]) {
  if (optopt >= firstLongOption) {
    const std::string name = std::string("--") + longOptions[optopt - firstLongOption].name;
    return result == ':' ? "option '" + name + "' needs a value"
                         : "option '" + name + "' takes no value";
  }
  if (optopt != 0)
    return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  return "unknown option '" + std::string(argv[optind - 1]) + "'";
}

}  // namespace volutrix
