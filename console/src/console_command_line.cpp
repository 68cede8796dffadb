// SPDX-License-Identifier: MIT
#include "volutrix/console/console_command_line.h"

#include "volutrix/command_line/option_table.h"
#include "volutrix/command_line/rejected_option.h"
#include "volutrix/command_line/seed_value.h"
#include "volutrix/command_line/whole_number.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

namespace volutrix {

namespace {

enum OptionId : int {
  kHelp,
  kVersion,
  kWindow,
  kRoot,
  kWindowId,
  kSharp,
  kSeed,
  kPrintSeeds,
  kLinger,
  kDelay,
  kInstall,
  kNoInstall,
  kVisual,
};

// The options corvenal knows, in the order its help lists them. A new option is a row here and a
// case in ParseConsoleCommandLine.
constexpr std::array kOptions{
    Option::Flag(kHelp, "help", "show this help and exit"),
    Option::Flag(kVersion, "version", "show the version and exit"),
    Option::Flag(kWindow, "window",
                 "show the pictures in a resizable window instead of full screen"),
    Option::Flag(kRoot, "root",
                 "as a screensaver: draw on the root window or $XSCREENSAVER_WINDOW"),
    Option::Valued(kWindowId, "window-id", "ID",
                   "as a screensaver: draw in the X window ID (decimal or 0x-hex)"),
    Option::Flag(kSharp, "sharp",
                 "draw the pictures at the screen's own resolution, lines 1 pixel wide"),
    Option::Valued(kSeed, "seed", "N",
                   "draw the pictures of seed N (0..4294967295), not the clock's"),
    Option::Flag(kPrintSeeds, "print-seeds",
                 "write 'picture K seed N' for each picture as it begins"),
    Option::Valued(kLinger, "linger", "SECONDS",
                   "as a screensaver: how long a complete picture stays (0..60,\n"
                   "fractions too; 1 unless given)"),
    Option::Valued(kDelay, "delay", "MICROSECONDS",
                   "wait this long after each step of the drawing, to watch it grow\n"
                   "(0..100000; 0, no wait, unless given)"),
    // The screensaver daemon and its settings dialog give these to every mode.
    Option::Flag(kInstall, "install",
                 "as a screensaver: accepted, changes nothing (the pictures take\n"
                 "the given window's own colours)"),
    Option::Flag(kNoInstall, "no-install", "as a screensaver: accepted, changes nothing"),
    Option::Valued(kVisual, "visual", "NAME", "as a screensaver: accepted, changes nothing"),
};

// The screensaver daemon and its settings write options with one dash (-root, -window-id 0x2a),
// as X programs do; corvenal has no short letters that they could be mistaken for.
constexpr OptionTable kTable(kOptions, SingleDashWords::LongOptions);

constexpr double kLongestLingerSeconds = 60;
// A tenth of a second a step at the most, as the daemon's modes take it: slower, a picture of a few
// hundred steps would take minutes.
constexpr int kLongestDelayMicroseconds = 100000;

// X window ids are 32-bit numbers on the wire.
constexpr unsigned long kLargestWindowId = UINT32_MAX;
constexpr int kHexadecimal = 16;
constexpr int kDecimal = 10;

constexpr std::string_view kDescription =
    "Draws random fractal spirals full screen, one after another, after a title screen.\n"
    "As a screensaver (--root, or --window-id, which wins over --root; each option may\n"
    "also be spelt with one dash, -root) it draws into the given window with no title\n"
    "screen, no sound and no keys, each complete picture staying one second (--linger),\n"
    "until SIGTERM or SIGINT or the window's end. Options marked \"as a screensaver\"\n"
    "are for it alone.";
constexpr std::string_view kKeys =
    "Keys: SPACE ends the program, ENTER switches waiting after each picture on or off,\n"
    "any other key starts a new picture.";

bool IsScreensaver(ConsoleOutput output) {
  return output == ConsoleOutput::RootWindow || output == ConsoleOutput::WindowById;
}

// Where the pictures go: each run has one place, however often it is named.
std::string ChooseOutput(ConsoleOptions& options, ConsoleOutput output) {
  if (options.output != output && IsScreensaver(options.output) && IsScreensaver(output)) {
    // The daemon's settings dialog adds -window-id to a command line that has -root already, for
    // its preview: the window it names wins, whichever comes first.
    options.output = ConsoleOutput::WindowById;
    return {};
  }
  if (options.output != ConsoleOutput::FullScreen && options.output != output) {
    return "--window goes with neither --root nor --window-id; give one of them";
  }
  options.output = output;
  return {};
}

// A number of seconds in [0, limit], written in decimals (2, 0.5, .25); nothing for anything else.
std::optional<double> ParseSeconds(std::string_view text, double limit) {
  double seconds = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !(seconds >= 0 && seconds <= limit))
    return std::nullopt;
  return seconds;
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
                                                    char* const argv[]) {
  const ArgumentsRead read = kTable.Read(argc, argv);
  ConsoleOptions options;
  // An option of the screensaver's given to the full screen or a window, refused once every option
  // has said where the pictures go.
  std::string_view screensaverOption;
  for (const GivenOption& given : read.options) {
    std::string problem;
    switch (static_cast<OptionId>(given.id)) {
      case kHelp:
        return HelpReply(program, kOptions, {}, kDescription, kKeys);
      case kVersion:
        return VersionReply(program);
      case kWindow:
        problem = ChooseOutput(options, ConsoleOutput::Window);
        break;
      case kRoot:
        problem = ChooseOutput(options, ConsoleOutput::RootWindow);
        break;
      case kWindowId:
        if (const auto id = ParseWindowId(given.value)) {
          options.windowId = *id;
          problem = ChooseOutput(options, ConsoleOutput::WindowById);
        } else {
          problem =
              WrongValue("--window-id", "a window id, decimal or 0x-hexadecimal", given.value);
        }
        break;
      case kSharp:
        options.sharp = true;
        break;
      case kSeed:
        options.seed = ParseSeedValue(given.value);
        if (!options.seed) {
          problem = WrongSeedValue(given.value);
        }
        break;
      case kPrintSeeds:
        options.printSeeds = true;
        break;
      case kLinger:
        options.lingerSeconds = ParseSeconds(given.value, kLongestLingerSeconds);
        if (!options.lingerSeconds)
          problem = WrongValue("--linger", "a number of seconds 0..60", given.value);
        screensaverOption = "--linger";
        break;
      case kDelay:
        if (const auto delay = WholeNumber(given.value, 0, kLongestDelayMicroseconds))
          options.delayMicroseconds = *delay;
        else
          problem = WrongValue("--delay", "a whole number of microseconds 0..100000", given.value);
        break;
      case kInstall:
        screensaverOption = "--install";
        break;
      case kNoInstall:
        screensaverOption = "--no-install";
        break;
      case kVisual:
        screensaverOption = "--visual";
        break;
    }
    if (!problem.empty()) {
      return UsageErrorReply(program, problem);
    }
  }
  if (!read.problem.empty()) {
    return UsageErrorReply(program, read.problem);
  }
  if (!screensaverOption.empty() && !IsScreensaver(options.output)) {
    return UsageErrorReply(program, "option '" + std::string(screensaverOption) +
                                        "' is for the screensaver (--root or --window-id)");
  }
  return options;
}

}  // namespace volutrix
