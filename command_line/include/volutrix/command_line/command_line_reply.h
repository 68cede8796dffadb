// SPDX-License-Identifier: MIT
#pragma once

#include <span>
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

// One line of an option table in a help text: the option as typed, with its value's name when it
// takes one ("--seed N"), and what it does.
struct OptionHelp {
  std::string_view option;
  std::string_view meaning;
};

inline constexpr int kUsageErrorStatus = 2;

// The help: a usage line, a paragraph on what the program does, the options in aligned columns,
// and a closing paragraph (say, the keys).
CommandLineReply HelpReply(std::string_view program, std::string_view description,
                           std::span<const OptionHelp> options, std::string_view closing);
// "corvenal 0.2.0".
CommandLineReply VersionReply(std::string_view program);
// One line naming what was wrong and pointing to --help: "corvenal: unknown option '--x'; see
// 'corvenal --help'".
CommandLineReply UsageErrorReply(std::string_view program, std::string_view problem);

// Writes the reply where it belongs and gives the program's exit status; 1 when a help or version
// could not be written, so that a lost answer is never reported as success.
int Deliver(const CommandLineReply& reply);

}  // namespace volutrix
