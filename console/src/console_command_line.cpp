// SPDX-License-Identifier: MIT
#include "volutrix/console/console_command_line.h"

#include "volutrix/command_line/rejected_option.h"
#include "volutrix/command_line/seed_value.h"

#include <getopt.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace volutrix {

namespace {

// getopt_long's results for the long options are their index in kOptions plus this, above every
// character, so that they never meet a short option's character in optopt.
constexpr int kFirstLongOption = 256;

enum class OptionId { Help, Version, Window, Root, WindowId, Sharp, Seed, PrintSeeds };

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
    ConsoleOption{OptionId::Window,
                  "window",
                  no_argument,
                  {"--window", "show the pictures in a resizable window instead of full screen"}},
    ConsoleOption{OptionId::Root,
                  "root",
                  no_argument,
                  {"--root", "as a screensaver: draw on the root window or $XSCREENSAVER_WINDOW"}},
    ConsoleOption{
        OptionId::WindowId,
        "window-id",
        required_argument,
        {"--window-id ID", "as a screensaver: draw in the X window ID (decimal or 0x-hex)"}},
    ConsoleOption{
        OptionId::Sharp,
        "sharp",
        no_argument,
        {"--sharp", "draw the pictures at the screen's own resolution, lines 1 pixel wide"}},
    ConsoleOption{OptionId::Seed,
                  "seed",
                  required_argument,
                  {"--seed N", "draw the pictures of seed N (0..4294967295), not the clock's"}},
    ConsoleOption{OptionId::PrintSeeds,
                  "print-seeds",
                  no_argument,
                  {"--print-seeds", "write 'picture K seed N' for each picture as it begins"}},
};

// The spellings a screensaver daemon uses for two of the long options.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kDaemonSpellings = {{
    {"-root", "--root"},
    {"-window-id", "--window-id"},
}};

// X window ids are 32-bit numbers on the wire.
constexpr unsigned long kLargestWindowId = UINT32_MAX;
constexpr int kHexadecimal = 16;
constexpr int kDecimal = 10;

constexpr std::string_view kDescription =
    "Draws random fractal spirals full screen, one after another, after a title screen.\n"
    "As a screensaver (--root, --window-id, also spelt -root and -window-id) it draws\n"
    "into the given window with no title screen, no sound and no keys, each complete\n"
    "picture staying one second, until SIGTERM or SIGINT or the window's end.";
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

// argv with the daemon's spellings turned into the long options they stand for; the strings stay
// alive as long as this does.
class DaemonSpellingsRead {
 public:
  DaemonSpellingsRead(int argc, char* const argv[]) {
    for (int i = 0; i < argc; ++i) {
      std::string argument = argv[i];
      for (const auto& [daemon, ours] : kDaemonSpellings) {
        if (i > 0 && argument == daemon)
          argument = ours;
      }
      strings_.push_back(std::move(argument));
    }
    for (auto& argument : strings_)
      pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
  }
  DaemonSpellingsRead(const DaemonSpellingsRead&) = delete;
  DaemonSpellingsRead& operator=(const DaemonSpellingsRead&) = delete;

  char* const* Values() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// The output an option asks for; each run has one.
std::optional<ConsoleOutput> OutputOf(OptionId id) {
  switch (id) {
    case OptionId::Window:
      return ConsoleOutput::Window;
    case OptionId::Root:
      return ConsoleOutput::RootWindow;
    case OptionId::WindowId:
      return ConsoleOutput::WindowById;
    case OptionId::Help:
    case OptionId::Version:
    case OptionId::Sharp:
    case OptionId::Seed:
    case OptionId::PrintSeeds:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<unsigned long> ParseWindowId(std::string_view text) {
  int base = kDecimal;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = kHexadecimal;
  }
  // from_chars alone would take a sign or stop early; only digits of the base are a window id.
  for (const char digit : text) {
    const auto c = static_cast<unsigned char>(digit);
    if (base == kHexadecimal ? std::isxdigit(c) == 0 : std::isdigit(c) == 0)
      return std::nullopt;
  }
  unsigned long id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || id == 0 ||
      id > kLargestWindowId)
    return std::nullopt;
  return id;
}

CommandLine<ConsoleOptions> ParseConsoleCommandLine(std::string_view program, int argc,
                                                    char* const originalArgv[]) {
  DaemonSpellingsRead spelled(argc, originalArgv);
  char* const* argv = spelled.Values();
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
    const char* const reading = ArgumentRead(argc, argv);
    const int result = getopt_long(argc, argv, kShortOptions, longOptions.data(), nullptr);
    if (result == -1) {
      break;
    }
    if (result == '?' || result == ':') {
      return UsageErrorReply(program,
                             RejectedOption(result, longOptions.data(), kFirstLongOption, reading));
    }
    const ConsoleOption& given = kOptions[result - kFirstLongOption];
    switch (given.id) {
      case OptionId::Help:
        return Help(program);
      case OptionId::Version:
        return VersionReply(program);
      case OptionId::WindowId: {
        const auto id = ParseWindowId(optarg);
        if (!id) {
          return UsageErrorReply(program,
                                 "option '--window-id' needs a window id, decimal or "
                                 "0x-hexadecimal, not '" +
                                     std::string(optarg) + "'");
        }
        options.windowId = *id;
        break;
      }
      case OptionId::Sharp:
        options.sharp = true;
        continue;
      case OptionId::Seed:
        options.seed = ParseSeedValue(optarg);
        if (!options.seed) {
          return UsageErrorReply(program,
                                 "option '--seed' needs a whole number 0..4294967295, not '" +
                                     std::string(optarg) + "'");
        }
        continue;
      case OptionId::PrintSeeds:
        options.printSeeds = true;
        continue;
      case OptionId::Window:
      case OptionId::Root:
        break;
    }
    const ConsoleOutput output = *OutputOf(given.id);
    if (options.output != ConsoleOutput::FullScreen && options.output != output) {
      return UsageErrorReply(program,
                             "--window, --root and --window-id are one each; give only one");
    }
    options.output = output;
  }
  if (optind < argc) {
    return UsageErrorReply(program, "unexpected argument '" + std::string(argv[optind]) + "'");
  }
  return options;
}

}  // namespace volutrix
