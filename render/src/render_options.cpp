// SPDX-License-Identifier: MIT
#include "volutrix/render/render_options.h"

#include "volutrix/command_line/option_table.h"
#include "volutrix/command_line/rejected_option.h"
#include "volutrix/command_line/seed_value.h"
#include "volutrix/command_line/whole_number.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/render/exact_picture.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace volutrix::render {

namespace {

// Turns the command line into checked render options, or into a reply that ends the program: a
// refusal, the help or the version. The table splits the arguments into options, then each value
// is checked alone and stored over its default. What was really given is noted beside the options,
// because a default looks the same as a given value. Once all values are read, the rules that join
// several options are checked, and these rely on each value being in its range already.
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;
constexpr std::size_t kColourDigits = 6;
constexpr int kHexBase = 16;

// These ids go into the table's rows and come back in the options read, where ParseRenderCommand
// switches on them.
enum OptionId : int {
  kEdition,
  kSeed,
  kPicture,
  kSize,
  kOutput,
  kCount,
  kDraws,
  kBranching,
  kResolution,
  kBackground,
  kStyle,
  kForce,
  kHelp,
  kVersion,
};

// The options, in the order the help lists them. A new option is a row here and a case in
// ParseRenderCommand.
constexpr std::array kOptions{
    Option::Valued(kEdition, "edition", "console|window",
                   "console: corvenal's pictures in its 16 colours (the default);\n"
                   "window: brisan's fractal pictures in their RGB colours"),
    Option::Valued(kSeed, "seed", "N", "the seed, 0..4294967295, as the programs print it"),
    Option::Valued(kPicture, "picture", "K", "the K-th picture of the seed, from 1 (default 1)"),
    Option::Valued(kSize, "size", "WxH",
                   "the picture's size in pixels, each side 1..32768\n"
                   "(default 1920x1080; 640x480 with --style exact)"),
    Option::Valued(kOutput, "output", "FILE",
                   "the file to write; .png, .svg or .pdf says which kind"),
    Option::Valued(kCount, "count", "M",
                   "M pictures from K on; FILE then holds the picture number,\n"
                   "as %d or %0Nd (spiral-%03d.png); %% is a percent sign"),
    Option::Valued(kDraws, "draws", "D",
                   "window pictures: begin after D draws of the generator, as\n"
                   "brisan's seed line tells; K then only numbers the output;\n"
                   "0..100000000000, the largest taking minutes to skip"),
    Option::Valued(kBranching, "branching", "1..5", "window pictures: the left slider (default 1)"),
    Option::Valued(kResolution, "resolution", "1..12",
                   "window pictures: the right slider (default 3)"),
    Option::Valued(kBackground, "background", "#RRGGBB", "the background colour (default black)"),
    Option::Valued(kStyle, "style", "vector|exact",
                   "vector: antialiased lines at any size (the default);\n"
                   "exact: corvenal's own pixels, at 640x480 times a whole number"),
    Option::Flag(kForce, "force", "replace files that exist"),
    Option::Flag(kHelp, "help", "show this help and end"),
    Option::Flag(kVersion, "version", "show the version and end"),
};

constexpr OptionTable kTable(kOptions, SingleDashWords::Letters);

constexpr std::string_view kRequired = "--seed N --output FILE";
constexpr std::string_view kDescription =
    "Draws Volutrix's fractal spirals into picture files, without a display: the pictures that\n"
    "corvenal and brisan draw with --seed N, at any size.";
constexpr std::string_view kClosing =
    "A file is written whole or not at all. Bad input is told in one line, with exit status 2.\n"
    "While a --count is made or many --draws are skipped, a progress line shows on standard\n"
    "error when it is a terminal.";

// Reads six hex digits, with or without the leading #, into one number with red in the highest
// byte: "#FF8000" gives 0xFF8000. Other lengths, such as the three-digit "#F80", are refused.
std::optional<std::uint32_t> Colour(std::string_view text) {
  if (!text.empty() && text.front() == '#')
    text.remove_prefix(1);
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, kHexBase);
  // The parser stops quietly at the first character that is no hex digit, so "12345G" would pass
  // as 0x12345 if the stop were not compared with the end. The length test refuses longer values,
  // even those with leading zeros.
  if (text.size() != kColourDigits || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

// What was given, before the options are checked against each other.
struct Given {
  // Optional because 0 is a seed like any other and cannot stand for a missing one.
  std::optional<std::uint32_t> seed;
  std::optional<std::string> output;
  // Tells a given size from the default one, which the exact style replaces with its own.
  bool size = false;
  bool branching = false;
  bool resolution = false;
};

constexpr std::string_view kProgram = "volutrix-render";

CommandLineReply Refuse(std::string_view why) {
  return UsageErrorReply(kProgram, why);
}

// An option's value that is not one it takes, said as the other programs say it.
CommandLineReply RefuseValue(std::string_view option, std::string_view takes,
                             std::string_view value) {
  return Refuse(WrongValue(option, takes, value));
}

std::string Range(int first, int last) {
  return std::to_string(first) + ".." + std::to_string(last);
}

// Takes the options by value, completes them with the output's name, its kind and the exact
// style's size, and returns them, or returns the first rule that is broken. The output must be
// parsed before its kind and its number can be asked for.
RenderCommand CheckTogether(RenderOptions options, const Given& given,
                            const std::string& outputText) {
  if (!given.seed)
    return Refuse("--seed N is needed: the seed whose pictures are made");
  if (!given.output)
    return Refuse("--output FILE is needed: the file to write (.png, .svg or .pdf)");
  std::string why;
  auto output = OutputName::Parse(outputText, why);
  if (!output)
    return Refuse(why);
  options.output = *output;
  // The kind is judged by the first picture's finished name, after the number has been filled in,
  // and then holds for every picture of the run.
  const auto kind = KindOfName(options.output.For(options.picture.picture));
  if (!kind)
    return Refuse("the output's name must end in .png, .svg or .pdf: " + outputText);
  options.kind = *kind;
  if (options.count > 1 && !options.output.HasNumber())
    return Refuse("--count needs an output with a picture number in it, like spiral-%03d.png");
  // The last picture made is picture + count - 1: from 5 with a count of 3 come 5, 6 and 7. Taking
  // count - 1 from the limit instead keeps the sum from overflowing, and count is at least 1 here.
  if (options.picture.picture > kLastPicture - (options.count - 1))
    return Refuse("--picture and --count reach past picture " + std::to_string(kLastPicture));
  const bool window = options.picture.edition == PictureEdition::Window;
  // Looks at what was given and not at the values, so even a slider set to its default is refused
  // for console pictures.
  if (!window && (given.branching || given.resolution))
    return Refuse("--branching and --resolution are the window's sliders: use --edition window");
  if (!window && options.picture.draws)
    return Refuse("--draws tells where a window picture begins: use --edition window");
  if (options.style == RenderStyle::Exact) {
    if (window)
      return Refuse("--style exact draws console pictures only");
    // Must come before the factor is worked out: the general default of 1920x1080 is no multiple
    // of 640x480 and would be refused.
    if (!given.size) {
      options.picture.width = kConsoleScreenWidth;
      options.picture.height = kConsoleScreenHeight;
    }
    // The division rounds down, so multiplying back shows whether it was exact, and both sides
    // must share the factor. 1280x960 gives 2 and passes; 1300x960 also gives 2 but fails on the
    // width, and 1280x480 fails on the height.
    const int factor = options.picture.width / kConsoleScreenWidth;
    if (factor == 0 || options.picture.width != factor * kConsoleScreenWidth ||
        options.picture.height != factor * kConsoleScreenHeight) {
      return Refuse("--style exact needs a size of 640x480 times a whole number, like 1280x960");
    }
  }
  return options;
}

}  // namespace

RenderCommand ParseRenderCommand(int argc, char** argv) {
  // The defaults go in first and the options read below overwrite them.
  RenderOptions options;
  options.picture.width = kDefaultWidth;
  options.picture.height = kDefaultHeight;
  options.picture.branching = kBranchingStart;
  options.picture.resolution = kResolutionStart;
  Given given;
  std::string outputText;

  const ArgumentsRead read = kTable.Read(argc, argv);
  // The options are handled in the order they were read. If one is repeated here the later value
  // wins, and the first bad value ends the reading with its own message.
  for (const GivenOption& option : read.options) {
    const std::string_view value = option.value;
    switch (static_cast<OptionId>(option.id)) {
      case kEdition:
        if (value == "console") {
          options.picture.edition = PictureEdition::Console;
        } else if (value == "window") {
          options.picture.edition = PictureEdition::Window;
        } else {
          return RefuseValue("--edition", "console or window", value);
        }
        break;
      case kSeed:
        given.seed = ParseSeedValue(value);
        if (!given.seed)
          return Refuse(WrongSeedValue(value));
        options.picture.seed = *given.seed;
        break;
      case kPicture:
        if (const auto picture = WholeNumber(value, 1, kLastPicture)) {
          options.picture.picture = *picture;
        } else {
          return RefuseValue("--picture", "a whole number " + Range(1, kLastPicture), value);
        }
        break;
      case kCount:
        if (const auto count = WholeNumber(value, 1, kLastPicture)) {
          options.count = *count;
        } else {
          return RefuseValue("--count", "a whole number " + Range(1, kLastPicture), value);
        }
        break;
      case kSize: {
        // Without an x the whole text is tried as the width and the height stays empty, so "800"
        // is refused. Only the first x divides: "800x600x2" leaves "600x2" for the height.
        const std::size_t cross = value.find('x');
        const auto width = WholeNumber(value.substr(0, cross), 1, kLargestSide);
        const auto height = cross == std::string_view::npos
                                ? std::nullopt
                                : WholeNumber(value.substr(cross + 1), 1, kLargestSide);
        if (!width || !height) {
          return RefuseValue("--size", "WIDTHxHEIGHT, each " + Range(1, kLargestSide), value);
        }
        options.picture.width = *width;
        options.picture.height = *height;
        given.size = true;
        break;
      }
      case kOutput:
        // The text is kept as typed and parsed in CheckTogether. An empty name still counts as
        // given, so it is not reported as a missing option.
        outputText = value;
        given.output = outputText;
        break;
      case kBranching:
        if (const auto branching = WholeNumber(value, kBranchingMinimum, kBranchingMaximum)) {
          options.picture.branching = *branching;
          given.branching = true;
        } else {
          return RefuseValue("--branching", Range(kBranchingMinimum, kBranchingMaximum), value);
        }
        break;
      case kResolution:
        if (const auto resolution = WholeNumber(value, kResolutionMinimum, kResolutionMaximum)) {
          options.picture.resolution = *resolution;
          given.resolution = true;
        } else {
          return RefuseValue("--resolution", Range(kResolutionMinimum, kResolutionMaximum), value);
        }
        break;
      case kBackground:
        // Black is the value 0, so the test must be on the optional and not on the number in it.
        if (const auto colour = Colour(value)) {
          options.background = *colour;
        } else {
          return RefuseValue("--background", "a colour #RRGGBB", value);
        }
        break;
      case kStyle:
        if (value == "vector") {
          options.style = RenderStyle::Vector;
        } else if (value == "exact") {
          options.style = RenderStyle::Exact;
        } else {
          return RefuseValue("--style", "vector or exact", value);
        }
        break;
      case kDraws:
        // A given 0 is kept apart from no --draws at all: with it the run begins at the
        // generator's start and the picture number skips nothing.
        options.picture.draws = WholeNumber<std::uint64_t>(value, 0, kMostDraws);
        if (!options.picture.draws) {
          return RefuseValue("--draws", "a whole number 0.." + std::to_string(kMostDraws), value);
        }
        break;
      case kForce:
        options.force = true;
        break;
      case kHelp:
        // Returns before the joint checks, so help needs neither a seed nor an output. A bad value
        // that stands earlier is still refused first.
        return CommandLineReply{0, RenderHelp()};
      case kVersion:
        return VersionReply(kProgram);
    }
  }
  // Looked at only after the options that could be read, so a bad value, --help or --version among
  // them is answered before this problem.
  if (!read.problem.empty())
    return Refuse(read.problem);
  return CheckTogether(options, given, outputText);
}

// Built from the same table that reads the arguments, so the help and the parser list the same
// options.
std::string RenderHelp() {
  return HelpReply(kProgram, kOptions, kRequired, kDescription, kClosing).text;
}

}  // namespace volutrix::render
