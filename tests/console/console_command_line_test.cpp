// SPDX-License-Identifier: MIT
#include "volutrix/console/console_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/command_line_cases.h"
#include "volutrix/command_line/version.h"

namespace volutrix {
namespace {

CommandLine<ConsoleOptions> Parse(const std::vector<std::string>& arguments,
                                  const std::string& program = "corvenal") {
  testing::ArgumentVector argv(program, arguments);
  return ParseConsoleCommandLine(program, argv.Count(), argv.Values());
}

TEST(ConsoleCommandLine, NoArgumentsRunAsAlways) {
  EXPECT_TRUE(std::holds_alternative<ConsoleOptions>(Parse({})));
}

TEST(ConsoleCommandLine, HelpGoesToStandardOutputWithStatus0) {
  const auto reply = std::get<CommandLineReply>(Parse({"--help"}));
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.text.rfind("Usage: corvenal [OPTION]...\n", 0), 0U) << reply.text;
  EXPECT_NE(reply.text.find("  --version"), std::string::npos) << reply.text;
  EXPECT_NE(reply.text.find("SPACE"), std::string::npos) << reply.text;
}

TEST(ConsoleCommandLine, VersionNamesTheProgramItAnswersFor) {
  for (const std::string program : {"corvenal", "corvenal-nl"}) {
    const auto reply = std::get<CommandLineReply>(Parse({"--version"}, program));
    EXPECT_EQ(reply.exitStatus, 0);
    EXPECT_EQ(reply.text, program + " " + std::string(kVersion) + "\n");
  }
}

class ConsoleCommandLineErrors : public ::testing::TestWithParam<testing::WrongCommandLine> {};

TEST_P(ConsoleCommandLineErrors, NameWhatIsWrongInOneLineWithStatus2) {
  const auto reply = std::get<CommandLineReply>(Parse(GetParam().arguments));
  EXPECT_EQ(reply.exitStatus, kUsageErrorStatus);
  EXPECT_EQ(reply.text,
            std::string("corvenal: ") + GetParam().problem + "; see 'corvenal --help'\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleCommandLineErrors,
    ::testing::Values(
        testing::WrongCommandLine{"UnknownLong", {"--fullscreen"}, "unknown option '--fullscreen'"},
        testing::WrongCommandLine{
            "UnknownWithValue", {"--size=800"}, "unknown option '--size=800'"},
        testing::WrongCommandLine{"UnknownShort", {"-h"}, "unknown option '-h'"},
        testing::WrongCommandLine{"ShortsTogether", {"-xv"}, "unknown option '-x'"},
        testing::WrongCommandLine{"ValueOnAFlag", {"--help=all"}, "option '--help' takes no value"},
        testing::WrongCommandLine{"Stray", {"picture"}, "unexpected argument 'picture'"},
        testing::WrongCommandLine{"LoneDash", {"-"}, "unexpected argument '-'"},
        testing::WrongCommandLine{
            "AfterDoubleDash", {"--", "--help"}, "unexpected argument '--help'"},
        testing::WrongCommandLine{
            "OptionAfterStray", {"picture", "--help"}, "unexpected argument 'picture'"},
        testing::WrongCommandLine{
            "ErrorBeforeHelp", {"--bogus", "--help"}, "unknown option '--bogus'"}),
    [](const auto& row) { return std::string(row.param.name); });

// getopt keeps its place between calls; a second program run in the same process (a test, say)
// must not start where the last one stopped.
TEST(ConsoleCommandLine, EachParseStartsAfresh) {
  ASSERT_TRUE(std::holds_alternative<CommandLineReply>(Parse({"-xyz"})));
  EXPECT_TRUE(std::holds_alternative<ConsoleOptions>(Parse({})));
  const auto reply = std::get<CommandLineReply>(Parse({"-q"}));
  EXPECT_EQ(reply.text, "corvenal: unknown option '-q'; see 'corvenal --help'\n");
}

}  // namespace
}  // namespace volutrix
