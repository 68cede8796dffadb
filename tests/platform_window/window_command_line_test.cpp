// SPDX-License-Identifier: MIT
#include "volutrix/platform/window/window_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/command_line_cases.h"
#include "volutrix/command_line/release.h"

namespace volutrix::platform {
namespace {

// No Qt application exists here: the parse must not need one.
CommandLine<window::WindowOptions> Parse(const std::vector<std::string>& arguments) {
  // The program's name is passed apart from the arguments, so the cases list only what follows it.
  testing::ArgumentVector argv("brisan", arguments);
  return ParseWindowCommandLine(argv.Count(), argv.Values());
}

// The parameter is the argument list itself; the empty list stands for a start without options.
class WindowCommandLineRuns : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WindowCommandLineRuns, WithoutAReply) {
  // Only the kind of result is checked here, so a wrongly read seed would still pass;
  // ASeedAndItsLinesAreRead compares the values.
  EXPECT_TRUE(std::holds_alternative<window::WindowOptions>(Parse(GetParam())));
}

// Qt's -platform and -display are kept for the toolkit, in either spelling; brisan's own options
// are read as Qt reads its own, with one dash too.
INSTANTIATE_TEST_SUITE_P(Cases, WindowCommandLineRuns,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"-platform", "offscreen"},
                                           std::vector<std::string>{"--platform=offscreen"},
                                           std::vector<std::string>{"-display", ":3"},
                                           std::vector<std::string>{"-platform", "xcb", "-display",
                                                                    ":0"},
                                           std::vector<std::string>{"-seed", "5", "-print-seeds"}));

TEST(WindowCommandLine, HelpListsTheKeptQtOptions) {
  // std::get throws when the variant holds options instead of a reply, so a parse that would go on
  // to run fails the test at this line.
  const auto reply = std::get<CommandLineReply>(Parse({"--help"}));
  EXPECT_EQ(reply.exitStatus, 0);
  // Searching backwards from position 0 can match only at the very start: the result is 0 for the
  // right first line and npos otherwise.
  EXPECT_EQ(reply.text.rfind("Usage: brisan [OPTION]...\n", 0), 0U) << reply.text;
  // The two leading spaces are part of the search, so an option merely mentioned after a single
  // space does not count as listed.
  for (const char* option : {"  --version", "  -platform NAME", "  -display DISPLAY"}) {
    EXPECT_NE(reply.text.find(option), std::string::npos) << option << " in\n" << reply.text;
  }
}

TEST(WindowCommandLine, Version) {
  const auto reply = std::get<CommandLineReply>(Parse({"--version"}));
  EXPECT_EQ(reply.exitStatus, 0);
  // The whole text is compared, line end included, and the number comes from kVersion, so a new
  // release needs no change here.
  EXPECT_EQ(reply.text, "brisan " + std::string(kVersion) + "\n");
}

// Each row's problem is only the middle of the message; the test adds the program's name before it
// and the pointer to the help after it.
class WindowCommandLineErrors : public ::testing::TestWithParam<testing::WrongCommandLine> {};

TEST_P(WindowCommandLineErrors, NameWhatIsWrongInOneLineWithStatus2) {
  // Help and errors arrive as the same type, so status and text must tell them apart: "picture
  // --help" has to report the stray argument, not print the help.
  const auto reply = std::get<CommandLineReply>(Parse(GetParam().arguments));
  EXPECT_EQ(reply.exitStatus, kUsageErrorStatus);
  // An equality, so a second problem or an extra line fails: "--fullscreen" gives exactly "brisan:
  // unknown option '--fullscreen'; see 'brisan --help'" and a line end.
  EXPECT_EQ(reply.text, std::string("brisan: ") + GetParam().problem + "; see 'brisan --help'\n");
}

// Qt's other options would change the window behind the program's back (its caption, its style,
// its direction), so they are refused like any unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowCommandLineErrors,
    ::testing::Values(
        testing::WrongCommandLine{"Unknown", {"--fullscreen"}, "unknown option '--fullscreen'"},
        testing::WrongCommandLine{
            "UnknownWithValue", {"--size=800"}, "unknown option '--size=800'"},
        testing::WrongCommandLine{"QtStyle", {"-style", "fusion"}, "unknown option '-style'"},
        testing::WrongCommandLine{
            "QtCaption", {"-qwindowtitle", "x"}, "unknown option '-qwindowtitle'"},
        testing::WrongCommandLine{"QtReverse", {"--reverse"}, "unknown option '--reverse'"},
        testing::WrongCommandLine{
            "PlatformWithoutName", {"-platform"}, "missing value after '-platform'"},
        testing::WrongCommandLine{"Stray", {"picture"}, "unexpected argument 'picture'"},
        testing::WrongCommandLine{
            "OptionAfterStray", {"picture", "--help"}, "unexpected argument 'picture'"},
        testing::WrongCommandLine{
            "AfterDoubleDash", {"--", "--help"}, "unexpected argument '--help'"},
        testing::WrongCommandLine{"SeedWithoutValue", {"--seed"}, "missing value after '--seed'"},
        testing::WrongCommandLine{"SeedNegative",
                                  {"--seed", "-3"},
                                  "option '--seed' needs a whole number 0..4294967295, not '-3'"},
        testing::WrongCommandLine{
            "SeedPast32Bits",
            {"--seed=4294967296"},
            "option '--seed' needs a whole number 0..4294967295, not '4294967296'"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WindowCommandLine, ASeedAndItsLinesAreRead) {
  // 4294967295 is the largest value of 32 unsigned bits and must still be accepted; the
  // SeedPast32Bits case refuses the next number up.
  const auto seeded = std::get<window::WindowOptions>(Parse({"--seed", "4294967295"}));
  EXPECT_EQ(seeded.seed, 4294967295u);
  EXPECT_FALSE(seeded.printSeeds);
  // The two options are independent: a seed alone does not switch the printing on, and asking for
  // the printing leaves the seed testing as false.
  const auto printed = std::get<window::WindowOptions>(Parse({"--print-seeds"}));
  EXPECT_FALSE(printed.seed);
  EXPECT_TRUE(printed.printSeeds);
}

}  // namespace
}  // namespace volutrix::platform
