// SPDX-License-Identifier: MIT
#include "volutrix/console/console_command_line.h"

#include <getopt.h>

#include <array>
#include <string>

namespace volutrix {

namespace {

// getopt_long's results for the long options are their index in kOptions plus this, above every
// character, so that they never meet a short option's character in optopt.
constexpr int kFirstLongOption = 256;

enum class OptionId { Help, Version };

// The options corvenal knows, in the order its help lists them. A new option is a row here and a
// case in ParseConsoleCommandLine.
struct ConsoleOption {
  OptionId id;
  const char* name;
  int hasArgument;
  OptionHelp help;
};
constexpr std::array kOptions{
    ConsoleOption{OptionId::Help, "help", no_argument, {"--help", "show this help and exit"}},
    ConsoleOption{
        OptionId::Version, "version", no_argument, {"--version", "show the version and exit"}},
};

constexpr std::string_view kDescription =
    "Draws random fractal spirals full screen, one after another, after a title screen.";
constexpr std::string_view kKeys =
    "Keys: SPACE ends the program, ENTER switches waiting after each picture on or off,\n"
    "any other key starts a new picture.";

CommandLineReply Help(std::string_view program) {
  std::array<OptionHelp, kOptions.size()> rows{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    rows[i] = kOptions[i].help;
  }
  return HelpReply(program, kDescription, rows, kKeys);
}

// What getopt_long rejected, named as the user typed it.
std::string Problem(int result, char* const argv[]) {
  if (optopt >= kFirstLongOption) {
    const std::string name = std::string("--") + kOptions[optopt - kFirstLongOption].name;
    return result == ':' ? "option '" + name + "' needs a value"
                         : "option '" + name + "' takes no value";
  }
  if (optopt != 0) {
    return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  }
  return "unknown option '" + std::string(argv[optind - 1]) + "'";
}

}  // namespace

CommandLine<ConsoleOptions> ParseConsoleCommandLine(std::string_view program, int argc,
                                                    char* const argv[]) {
  std::array<option, kOptions.size() + 1> longOptions{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    longOptions[i] = {kOptions[i].name, kOptions[i].hasArgument, nullptr,
                      kFirstLongOption + static_cast<int>(i)};
  }
  // "+": stop at the first argument that is not an option rather than reorder argv; ":": report
  // a missing value apart from an unknown option. No short options.
  constexpr const char* kShortOptions = "+:";
  optind = 0;  // glibc starts afresh, its internal state included
  opterr = 0;  // the messages are this program's own
  ConsoleOptions options;
  for (;;) {
    const int result = getopt_long(argc, argv, kShortOptions, longOptions.data(), nullptr);
    if (result == -1) {
      break;
    }
    if (result == '?' || result == ':') {
      return UsageErrorReply(program, Problem(result, argv));
    }
    switch (kOptions[result - kFirstLongOption].id) {
      case OptionId::Help:
        return Help(program);
      case OptionId::Version:
        return VersionReply(program);
    }
  }
  if (optind < argc) {
    return UsageErrorReply(program, "unexpected argument '" + std::string(argv[optind]) + "'");
  }
  return options;
}

}  // namespace volutrix
