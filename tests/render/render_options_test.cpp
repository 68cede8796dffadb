// SPDX-License-Identifier: MIT
#include "volutrix/render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace volutrix::render {
namespace {

// Hands argument lists to ParseRenderCommand within the test process and checks which alternative
// of the returned variant comes back: a CommandLineReply with a text and an exit status, or
// RenderOptions with the values read. Parse builds the argv that every command line test goes
// through. Refusals are rows of one table run by one parameterised test, while accepted command
// lines, help and version have tests of their own. The last suite skips the command line and gives
// patterns straight to OutputName. No picture is drawn here.
RenderCommand Parse(std::vector<std::string> arguments) {
  // The program's name takes the place of argv[0]. It goes in before any pointer is taken, since
  // an insertion may move the strings and leave earlier pointers dangling.
  arguments.insert(arguments.begin(), "volutrix-render");
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // By reference, because the pointers must lead into the strings held by `arguments`, which live
  // until Parse returns; a copy made for each turn would be gone by the call.
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  // The null that ends argv, as main receives it. It is not in the count passed: kGood's four
  // arguments give a count of 5 and an array of 6 pointers.
  argv.push_back(nullptr);
  return ParseRenderCommand(static_cast<int>(arguments.size()), argv.data());
}

// One refused command line. `says` is only a fragment, looked for anywhere in the message, so a
// row can quote just the words that matter to it.
struct Refused {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, IsToldInOneLineNamingTheFault) {
  const RenderCommand command = Parse(GetParam().arguments);
  // get_if gives null when the command line was accepted, so the assertion below must stop the
  // test before `error` is read.
  const auto* error = std::get_if<CommandLineReply>(&command);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->exitStatus, kUsageErrorStatus);
  EXPECT_NE(error->text.find(GetParam().says), std::string::npos) << error->text;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the program's name.
  EXPECT_EQ(error->text.rfind("volutrix-render: ", 0), 0u) << error->text;
  // One line, ending as the other programs' do.
  EXPECT_EQ(error->text.find('\n'), error->text.size() - 1) << error->text;
  const std::string pointer = "; see 'volutrix-render --help'\n";
  // The last match must start exactly the pointer's length before the end, so the text has to
  // finish with this hint, newline included.
  EXPECT_EQ(error->text.rfind(pointer), error->text.size() - pointer.size()) << error->text;
}

// The smallest command line that is accepted: a seed and an output are both required, and
// everything else has a default.
const std::vector<std::string> kGood = {"--seed", "7", "--output", "a.png"};

// Puts the extra arguments after the good ones, so that they are what the refusal is about. An
// option may then appear twice: Good({"--seed", "-1"}) gives --seed 7 --output a.png --seed -1,
// and the later value must still be refused.
std::vector<std::string> Good(std::vector<std::string> more) {
  more.insert(more.begin(), kGood.begin(), kGood.end());
  return more;
}

// Several rows sit just past a limit: seed 4294967296 is 2^32, side 32769 is one more than the
// 32768 accepted below, and three pictures from 999999 would end at 1000001. "0x100" is a width of
// 0 and a height of 100, not a hexadecimal number. For the exact style, 1920x1080 is 3 times 640
// but 2.25 times 480, and 1280x1440 has whole factors that differ, 2 and 3. SingleDashAfterAStray
// has two faults and expects the first to be told.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        Refused{"UnknownOption", Good({"--colour", "red"}), "unknown option '--colour'"},
        Refused{"ShortOption", Good({"-x"}), "unknown option '-x'"},
        Refused{"ShortOptionsTogether", Good({"-qx"}), "unknown option '-qx'"},
        Refused{"SingleDashLongOption", Good({"-size", "10x10"}), "unknown option '-size'"},
        Refused{"SingleDashAfterADashedValue",
                {"--seed", "1", "--output", "-s.png", "-size", "10x10"},
                "unknown option '-size'"},
        Refused{"SingleDashAfterAStray", Good({"stray", "-size"}), "unexpected argument 'stray'"},
        Refused{"ValueForAFlag", Good({"--force=yes"}), "option '--force' takes no value"},
        Refused{"ValueForAShortenedFlag", Good({"--forc=yes"}), "option '--force' takes no value"},
        Refused{"StrayArgument", Good({"picture.png"}), "unexpected argument 'picture.png'"},
        Refused{"ValueMissing", {"--output", "a.png", "--seed"}, "option '--seed' needs a value"},
        Refused{"ShortenedValueMissing",
                {"--output", "a.png", "--se"},
                "option '--seed' needs a value"},
        Refused{"NoSeed", {"--output", "a.png"}, "--seed N is needed"},
        Refused{"NoOutput", {"--seed", "1"}, "--output FILE is needed"},
        Refused{"NegativeSeed", Good({"--seed", "-1"}), "option '--seed' needs a whole number"},
        Refused{"SeedPast32Bits", Good({"--seed", "4294967296"}),
                "option '--seed' needs a whole number"},
        Refused{"SeedWithSpace", Good({"--seed", " 5"}), "option '--seed' needs a whole number"},
        Refused{"ZeroWidth", Good({"--size", "0x100"}), "option '--size' needs WIDTHxHEIGHT"},
        Refused{"ZeroHeight", Good({"--size", "100x0"}), "option '--size' needs WIDTHxHEIGHT"},
        Refused{"NegativeHeight", Good({"--size", "100x-5"}), "option '--size' needs WIDTHxHEIGHT"},
        Refused{"SideTooLarge", Good({"--size", "32769x100"}),
                "option '--size' needs WIDTHxHEIGHT"},
        Refused{"SizeWithoutCross", Good({"--size", "1920"}), "option '--size' needs WIDTHxHEIGHT"},
        Refused{"SizeWithTail", Good({"--size", "10x10x10"}), "option '--size' needs WIDTHxHEIGHT"},
        Refused{"PictureZero", Good({"--picture", "0"}), "option '--picture' needs"},
        Refused{"CountZero", Good({"--count", "0"}), "option '--count' needs"},
        Refused{"CountPastLastPicture",
                {"--seed", "1", "--output", "s%d.png", "--picture", "999999", "--count", "3"},
                "reach past picture"},
        Refused{"CountWithoutNumber", Good({"--count", "3"}), "picture number in it"},
        Refused{"StrayPercent", {"--seed", "1", "--output", "100%.png"}, "a % in the output"},
        Refused{"SpacePaddedNumber", {"--seed", "1", "--output", "s%5d.png"}, "a % in the output"},
        Refused{"PrintfConversion", {"--seed", "1", "--output", "s%s.png"}, "a % in the output"},
        Refused{"HugePadding", {"--seed", "1", "--output", "s%099d.png"}, "a % in the output"},
        Refused{"TwoNumbers", {"--seed", "1", "--output", "%d-%d.png"}, "more than one"},
        Refused{"UnknownKind", {"--seed", "1", "--output", "a.jpg"}, "must end in .png"},
        Refused{"NoExtension", {"--seed", "1", "--output", "png"}, "must end in .png"},
        Refused{"UnknownEdition", Good({"--edition", "dos"}), "option '--edition' needs"},
        Refused{"BranchingOutOfRange", Good({"--edition", "window", "--branching", "6"}),
                "option '--branching' needs 1..5, not '6'"},
        Refused{"ResolutionOutOfRange", Good({"--edition", "window", "--resolution", "0"}),
                "option '--resolution' needs 1..12, not '0'"},
        Refused{"SlidersForConsole", Good({"--branching", "2"}), "use --edition window"},
        Refused{"BackgroundName", Good({"--background", "blue"}), "option '--background' needs"},
        Refused{"BackgroundShort", Good({"--background", "#fff"}), "option '--background' needs"},
        Refused{"UnknownStyle", Good({"--style", "pixel"}), "option '--style' needs"},
        Refused{"ExactWindow", Good({"--style", "exact", "--edition", "window"}),
                "console pictures only"},
        Refused{"ExactOddSize", Good({"--style", "exact", "--size", "1920x1080"}),
                "640x480 times a whole number"},
        Refused{"ExactMixedFactors", Good({"--style", "exact", "--size", "1280x1440"}),
                "640x480 times a whole number"},
        Refused{"DrawsForConsole", Good({"--draws", "10"}), "use --edition window"},
        Refused{"DrawsNegative", Good({"--edition", "window", "--draws", "-1"}),
                "option '--draws' needs"}),
    [](const auto& test) { return test.param.name; });

TEST(RenderCommandLine, DefaultsAreAConsolePictureOfTheDesktopsSizeOnBlack) {
  const RenderCommand command = Parse(kGood);
  // If the line were refused, std::get would throw std::bad_variant_access and the test would fail
  // there, with no reply mistaken for options.
  const auto& options = std::get<RenderOptions>(command);
  EXPECT_EQ(options.picture.edition, PictureEdition::Console);
  EXPECT_EQ(options.picture.seed, 7u);
  EXPECT_EQ(options.picture.picture, 1);
  EXPECT_EQ(options.picture.width, 1920);
  EXPECT_EQ(options.picture.height, 1080);
  EXPECT_EQ(options.count, 1);
  EXPECT_EQ(options.kind, FileKind::Png);
  EXPECT_EQ(options.background, 0u);
  EXPECT_FALSE(options.force);
}

// Takes the largest accepted seed, width, branching and resolution, and a draw count too large for
// 32 bits. The window edition is needed, since the console refuses the sliders and --draws.
// --force stands between other options to show that it takes no value from its neighbour.
TEST(RenderCommandLine, ReadsEveryOption) {
  const RenderCommand command = Parse({"--edition",    "window",
                                       "--seed",       "4294967295",
                                       "--picture",    "12",
                                       "--size",       "32768x1",
                                       "--output",     "out/s-%04d.SVG",
                                       "--count",      "5",
                                       "--branching",  "5",
                                       "--resolution", "12",
                                       "--background", "#1a2B3c",
                                       "--force",      "--draws",
                                       "100000000000"});
  const auto& options = std::get<RenderOptions>(command);
  EXPECT_EQ(options.picture.edition, PictureEdition::Window);
  EXPECT_EQ(options.picture.seed, 4294967295u);
  EXPECT_EQ(options.picture.picture, 12);
  EXPECT_EQ(options.picture.width, 32768);
  EXPECT_EQ(options.picture.height, 1);
  EXPECT_EQ(options.count, 5);
  // %04d pads 12 with zeros to 0012. The extension keeps its capitals in the name, though the kind
  // is recognised whatever their case.
  EXPECT_EQ(options.output.For(12), "out/s-0012.SVG");
  EXPECT_EQ(options.kind, FileKind::Svg);
  EXPECT_EQ(options.picture.branching, 5);
  EXPECT_EQ(options.picture.resolution, 12);
  // The six digits are read as one hexadecimal number in the order written, in either case.
  EXPECT_EQ(options.background, 0x1A2B3Cu);
  EXPECT_TRUE(options.force);
  EXPECT_EQ(options.picture.draws, 100000000000u);
}

// Without --size the exact style replaces the usual 1920x1080 with 640x480; a given size wins if
// it is a whole multiple, here 3 times. The last check holds the default style to Vector.
TEST(RenderCommandLine, ExactStyleIsTheConsolesOwnSizeUnlessASizeIsGiven) {
  const RenderCommand plain = Parse(Good({"--style", "exact"}));
  EXPECT_EQ(std::get<RenderOptions>(plain).style, RenderStyle::Exact);
  EXPECT_EQ(std::get<RenderOptions>(plain).picture.width, 640);
  EXPECT_EQ(std::get<RenderOptions>(plain).picture.height, 480);
  const RenderCommand tripled = Parse(Good({"--style", "exact", "--size", "1920x1440"}));
  EXPECT_EQ(std::get<RenderOptions>(tripled).picture.width, 1920);
  EXPECT_EQ(std::get<RenderOptions>(Parse(kGood)).style, RenderStyle::Vector);
}

// Neither line could be drawn: the first lacks seed and output, the second an output. Getting a
// reply with the help or version text shows that these options are answered before the required
// ones are missed.
TEST(RenderCommandLine, HelpAndVersionWinOverEverythingElse) {
  const RenderCommand help = Parse({"--help"});
  ASSERT_TRUE(std::holds_alternative<CommandLineReply>(help));
  EXPECT_EQ(std::get<CommandLineReply>(help).exitStatus, 0);
  EXPECT_EQ(std::get<CommandLineReply>(help).text, RenderHelp());
  const RenderCommand version = Parse({"--version", "--seed", "1"});
  ASSERT_TRUE(std::holds_alternative<CommandLineReply>(version));
  EXPECT_EQ(std::get<CommandLineReply>(version).text.rfind("volutrix-render ", 0), 0u);
  // The list is kept by hand, so a new option has to be added here before its absence from the
  // help is noticed.
  for (const char* option :
       {"--edition", "--seed", "--picture", "--size", "--output", "--count", "--branching",
        "--resolution", "--background", "--style", "--draws", "--force", "--help", "--version"}) {
    EXPECT_NE(RenderHelp().find(option), std::string::npos) << option;
  }
}

// A pattern as given to --output, the picture number put into it, and the file name expected.
struct Named {
  const char* pattern;
  long number;
  const char* name;
};

class OutputNames : public ::testing::TestWithParam<Named> {};

// Parse gives an empty result for a pattern it refuses, and `why` is printed then; the assertion
// keeps For from being called on nothing.
TEST_P(OutputNames, PutThePictureNumberInPlace) {
  std::string why;
  const auto name = OutputName::Parse(GetParam().pattern, why);
  ASSERT_TRUE(name) << why;
  EXPECT_EQ(name->For(GetParam().number), GetParam().name);
}

// The width in %03d is a minimum: 7 becomes 007, but 12345 keeps all its digits. %% stands for a
// single percent sign, and a pattern without a number gives the same name for any picture. "%d"
// passes although it has no extension, so the file kind is not checked at this step; a whole
// command line with such an output is refused in the table above.
INSTANTIATE_TEST_SUITE_P(Cases, OutputNames,
                         ::testing::Values(Named{"plain.png", 9, "plain.png"},
                                           Named{"s-%d.png", 12, "s-12.png"},
                                           Named{"s-%03d.png", 7, "s-007.png"},
                                           Named{"s-%03d.png", 12345, "s-12345.png"},
                                           Named{"%%-%02d-100%%.pdf", 3, "%-03-100%.pdf"},
                                           Named{"%d", 1, "1"}));

}  // namespace
}  // namespace volutrix::render
