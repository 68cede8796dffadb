// SPDX-License-Identifier: MIT
#include "volutrix/render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace volutrix::render {
namespace {

RenderCommand Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "volutrix-render");
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  return ParseRenderCommand(static_cast<int>(arguments.size()), argv.data());
}

struct Refused {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, IsToldInOneLineNamingTheFault) {
  const RenderCommand command = Parse(GetParam().arguments);
  const auto* error = std::get_if<UsageError>(&command);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->message.find(GetParam().says), std::string::npos) << error->message;
  EXPECT_EQ(error->message.rfind("volutrix-render: ", 0), 0u) << error->message;
  EXPECT_EQ(error->message.find('\n'), std::string::npos);
}

const std::vector<std::string> kGood = {"--seed", "7", "--output", "a.png"};

std::vector<std::string> Good(std::vector<std::string> more) {
  more.insert(more.begin(), kGood.begin(), kGood.end());
  return more;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        Refused{"UnknownOption", Good({"--colour", "red"}), "unknown option --colour"},
        Refused{"ShortOption", Good({"-x"}), "unknown option -x"},
        Refused{"StrayArgument", Good({"picture.png"}), "unexpected argument picture.png"},
        Refused{"ValueMissing", {"--output", "a.png", "--seed"}, "--seed needs a value"},
        Refused{"NoSeed", {"--output", "a.png"}, "--seed N is needed"},
        Refused{"NoOutput", {"--seed", "1"}, "--output FILE is needed"},
        Refused{"NegativeSeed", Good({"--seed", "-1"}), "--seed must be"},
        Refused{"SeedPast32Bits", Good({"--seed", "4294967296"}), "--seed must be"},
        Refused{"SeedWithSpace", Good({"--seed", " 5"}), "--seed must be"},
        Refused{"ZeroWidth", Good({"--size", "0x100"}), "--size must be"},
        Refused{"NegativeHeight", Good({"--size", "100x-5"}), "--size must be"},
        Refused{"SideTooLarge", Good({"--size", "32769x100"}), "--size must be"},
        Refused{"SizeWithoutCross", Good({"--size", "1920"}), "--size must be"},
        Refused{"SizeWithTail", Good({"--size", "10x10x10"}), "--size must be"},
        Refused{"PictureZero", Good({"--picture", "0"}), "--picture must be"},
        Refused{"CountZero", Good({"--count", "0"}), "--count must be"},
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
        Refused{"UnknownEdition", Good({"--edition", "dos"}), "--edition must be"},
        Refused{"BranchingOutOfRange", Good({"--edition", "window", "--branching", "6"}),
                "--branching must be 1..5"},
        Refused{"ResolutionOutOfRange", Good({"--edition", "window", "--resolution", "0"}),
                "--resolution must be 1..12"},
        Refused{"SlidersForConsole", Good({"--branching", "2"}), "use --edition window"},
        Refused{"BackgroundName", Good({"--background", "blue"}), "--background must be"},
        Refused{"BackgroundShort", Good({"--background", "#fff"}), "--background must be"},
        Refused{"UnknownStyle", Good({"--style", "pixel"}), "--style must be"},
        Refused{"ExactWindow", Good({"--style", "exact", "--edition", "window"}),
                "console pictures only"},
        Refused{"ExactOddSize", Good({"--style", "exact", "--size", "1920x1080"}),
                "640x480 times a whole number"},
        Refused{"ExactMixedFactors", Good({"--style", "exact", "--size", "1280x1440"}),
                "640x480 times a whole number"},
        Refused{"DrawsForConsole", Good({"--draws", "10"}), "use --edition window"},
        Refused{"DrawsNegative", Good({"--edition", "window", "--draws", "-1"}),
                "--draws must be"}),
    [](const auto& test) { return test.param.name; });

TEST(RenderCommandLine, DefaultsAreAConsolePictureOfTheDesktopsSizeOnBlack) {
  const RenderCommand command = Parse(kGood);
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
  EXPECT_EQ(options.output.For(12), "out/s-0012.SVG");
  EXPECT_EQ(options.kind, FileKind::Svg);
  EXPECT_EQ(options.picture.branching, 5);
  EXPECT_EQ(options.picture.resolution, 12);
  EXPECT_EQ(options.background, 0x1A2B3Cu);
  EXPECT_TRUE(options.force);
  EXPECT_EQ(options.picture.draws, 100000000000u);
}

TEST(RenderCommandLine, ExactStyleIsTheConsolesOwnSizeUnlessASizeIsGiven) {
  const RenderCommand plain = Parse(Good({"--style", "exact"}));
  EXPECT_EQ(std::get<RenderOptions>(plain).style, RenderStyle::Exact);
  EXPECT_EQ(std::get<RenderOptions>(plain).picture.width, 640);
  EXPECT_EQ(std::get<RenderOptions>(plain).picture.height, 480);
  const RenderCommand tripled = Parse(Good({"--style", "exact", "--size", "1920x1440"}));
  EXPECT_EQ(std::get<RenderOptions>(tripled).picture.width, 1920);
  EXPECT_EQ(std::get<RenderOptions>(Parse(kGood)).style, RenderStyle::Vector);
}

TEST(RenderCommandLine, HelpAndVersionWinOverEverythingElse) {
  EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"--help"})));
  EXPECT_TRUE(std::holds_alternative<ShowVersion>(Parse({"--version", "--seed", "1"})));
  for (const char* option :
       {"--edition", "--seed", "--picture", "--size", "--output", "--count", "--branching",
        "--resolution", "--background", "--style", "--draws", "--force", "--help", "--version"}) {
    EXPECT_NE(RenderHelp().find(option), std::string::npos) << option;
  }
}

struct Named {
  const char* pattern;
  long number;
  const char* name;
};

class OutputNames : public ::testing::TestWithParam<Named> {};

TEST_P(OutputNames, PutThePictureNumberInPlace) {
  std::string why;
  const auto name = OutputName::Parse(GetParam().pattern, why);
  ASSERT_TRUE(name) << why;
  EXPECT_EQ(name->For(GetParam().number), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputNames,
                         ::testing::Values(Named{"plain.png", 9, "plain.png"},
                                           Named{"s-%d.png", 12, "s-12.png"},
                                           Named{"s-%03d.png", 7, "s-007.png"},
                                           Named{"s-%03d.png", 12345, "s-12345.png"},
                                           Named{"%%-%02d-100%%.pdf", 3, "%-03-100%.pdf"},
                                           Named{"%d", 1, "1"}));

}  // namespace
}  // namespace volutrix::render
