// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace volutrix {

// What a program says instead of running: its help or version on standard output with status 0,
// or one line about a wrong command line on standard error with status 2.
struct CommandLineReply {
  int exitStatus = 0;
  std::string text;
};

// A parsed command line: the options of a run, or the reply that ends the program at once.
template <typename Options>
using CommandLine = std::variant<Options, CommandLineReply>;

inline constexpr int kUsageErrorStatus = 2;

// "corvenal 0.2.0".
CommandLineReply VersionReply(std::string_view program);
// One line naming what was wrong and pointing to --help: "corvenal: unknown option '--x'; see
// 'corvenal --help'".
CommandLineReply UsageErrorReply(std::string_view program, std::string_view problem);

// Writes the reply where it belongs and gives the program's exit status; 1 when a help or version
// could not be written, so that a lost answer is never reported as success.
int Deliver(const CommandLineReply& reply);

}  // namespace volutrix
