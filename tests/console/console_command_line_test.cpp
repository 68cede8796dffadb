// SPDX-License-Identifier: MIT
#include "volutrix/console/console_command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/command_line_cases.h"
#include "volutrix/command_line/release.h"

namespace volutrix {
namespace {

// Checks how the console program's arguments become either options to run with or a reply to print
// and exit with. Each parse goes through one helper that builds an argument vector and returns a
// variant of the two outcomes; asking it for the wrong one throws and so fails the test.
// Parameterised tables cover the refused command lines, the choice of output, the two spellings of
// long options, window ids and the pace settings. Single tests cover help, version, sharp lines,
// seeds and repeated parsing.
CommandLine<ConsoleOptions> Parse(const std::vector<std::string>& arguments,
                                  const std::string& program = "corvenal") {
  // This vector is gone once the helper returns, so a result that pointed into it would dangle.
  testing::ArgumentVector argv(program, arguments);
  return ParseConsoleCommandLine(program, argv.Count(), argv.Values());
}

TEST(ConsoleCommandLine, NoArgumentsRunAsAlways) {
  // An empty command line must lead to options, not to a reply that would end the program.
  EXPECT_TRUE(std::holds_alternative<ConsoleOptions>(Parse({})));
}

TEST(ConsoleCommandLine, HelpGoesToStandardOutputWithStatus0) {
  const auto reply = std::get<CommandLineReply>(Parse({"--help"}));
  EXPECT_EQ(reply.exitStatus, 0);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the help free to change.
  EXPECT_EQ(reply.text.rfind("Usage: corvenal [OPTION]...\n", 0), 0U) << reply.text;
  EXPECT_NE(reply.text.find("  --version"), std::string::npos) << reply.text;
  // The help text must mention the SPACE key besides the options.
  EXPECT_NE(reply.text.find("SPACE"), std::string::npos) << reply.text;
}

TEST(ConsoleCommandLine, VersionNamesTheProgramItAnswersFor) {
  // Two names are tried so that a name fixed inside the parser would fail one of the rounds.
  for (const std::string program : {"corvenal", "corvenal-nl"}) {
    const auto reply = std::get<CommandLineReply>(Parse({"--version"}, program));
    EXPECT_EQ(reply.exitStatus, 0);
    // The expected text takes the version from the constant, so a new release needs no change
    // here.
    EXPECT_EQ(reply.text, program + " " + std::string(kVersion) + "\n");
  }
}

// Each case holds arguments that must be refused and the middle part of the message they must
// give.
class ConsoleCommandLineErrors : public ::testing::TestWithParam<testing::WrongCommandLine> {};

TEST_P(ConsoleCommandLineErrors, NameWhatIsWrongInOneLineWithStatus2) {
  // A command line that was wrongly accepted holds options instead of a reply, and std::get then
  // throws.
  const auto reply = std::get<CommandLineReply>(Parse(GetParam().arguments));
  EXPECT_EQ(reply.exitStatus, kUsageErrorStatus);
  // The whole text is compared, so a second problem reported in the same reply would fail the
  // test.
  EXPECT_EQ(reply.text,
            std::string("corvenal: ") + GetParam().problem + "; see 'corvenal --help'\n");
}

// Reading stops at the first problem, so --bogus before --help gives the error and not the help.
// --window excludes --root and --window-id in either order and either spelling. The install,
// visual and linger options need --root or --window-id, while --delay does not. Values that begin
// with a dash, such as -3 for the seed, still count as values and are refused as numbers. Bounds
// are tried just outside: 60.5 seconds, 100001 microseconds and 4294967296, one past the largest
// 32-bit seed. Linger refuses 1e1 although it would be 10, since exponents are not taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleCommandLineErrors,
    ::testing::Values(
        testing::WrongCommandLine{"UnknownLong", {"--fullscreen"}, "unknown option '--fullscreen'"},
        testing::WrongCommandLine{
            "UnknownWithValue", {"--size=800"}, "unknown option '--size=800'"},
        testing::WrongCommandLine{"UnknownShort", {"-h"}, "unknown option '-h'"},
        testing::WrongCommandLine{"ShortsTogether", {"-xv"}, "unknown option '-xv'"},
        testing::WrongCommandLine{"ValueOnAFlag", {"--help=all"}, "option '--help' takes no value"},
        testing::WrongCommandLine{"Stray", {"picture"}, "unexpected argument 'picture'"},
        testing::WrongCommandLine{"LoneDash", {"-"}, "unexpected argument '-'"},
        testing::WrongCommandLine{
            "AfterDoubleDash", {"--", "--help"}, "unexpected argument '--help'"},
        testing::WrongCommandLine{
            "OptionAfterStray", {"picture", "--help"}, "unexpected argument 'picture'"},
        testing::WrongCommandLine{
            "ErrorBeforeHelp", {"--bogus", "--help"}, "unknown option '--bogus'"},
        testing::WrongCommandLine{
            "WindowIdWithoutValue", {"--window-id"}, "option '--window-id' needs a value"},
        testing::WrongCommandLine{"WindowIdNotANumber",
                                  {"--window-id", "twelve"},
                                  "option '--window-id' needs a window id, decimal or "
                                  "0x-hexadecimal, not 'twelve'"},
        testing::WrongCommandLine{"WindowIdOfTheDaemonsSpellingNegative",
                                  {"-window-id", "-5"},
                                  "option '--window-id' needs a window id, decimal or "
                                  "0x-hexadecimal, not '-5'"},
        testing::WrongCommandLine{
            "WindowAndRoot",
            {"--window", "--root"},
            "--window goes with neither --root nor --window-id; give one of them"},
        testing::WrongCommandLine{
            "WindowIdAndWindow",
            {"--window-id", "7", "--window"},
            "--window goes with neither --root nor --window-id; give one of them"},
        testing::WrongCommandLine{
            "RootWindowIdAndWindow",
            {"-root", "-window-id", "0x10", "-window"},
            "--window goes with neither --root nor --window-id; give one of them"},
        testing::WrongCommandLine{"InstallFullScreen",
                                  {"-install"},
                                  "option '--install' is for the screensaver (--root or "
                                  "--window-id)"},
        testing::WrongCommandLine{"VisualInAWindow",
                                  {"-visual", "default", "--window"},
                                  "option '--visual' is for the screensaver (--root or "
                                  "--window-id)"},
        testing::WrongCommandLine{"NoInstallFullScreen",
                                  {"--no-install", "--sharp"},
                                  "option '--no-install' is for the screensaver (--root or "
                                  "--window-id)"},
        testing::WrongCommandLine{
            "VisualWithoutAName", {"-root", "-visual"}, "option '--visual' needs a value"},
        testing::WrongCommandLine{"LingerFullScreen",
                                  {"--linger", "2"},
                                  "option '--linger' is for the screensaver (--root or "
                                  "--window-id)"},
        testing::WrongCommandLine{"LingerPastAMinute",
                                  {"-root", "-linger", "60.5"},
                                  "option '--linger' needs a number of seconds 0..60, not '60.5'"},
        testing::WrongCommandLine{"LingerNegative",
                                  {"-root", "-linger", "-1"},
                                  "option '--linger' needs a number of seconds 0..60, not '-1'"},
        testing::WrongCommandLine{"LingerNotANumber",
                                  {"-window-id", "7", "-linger", "nan"},
                                  "option '--linger' needs a number of seconds 0..60, not 'nan'"},
        testing::WrongCommandLine{"LingerWithAnExponent",
                                  {"-root", "-linger=1e1"},
                                  "option '--linger' needs a number of seconds 0..60, not '1e1'"},
        testing::WrongCommandLine{"DelayPastTheDaemonsBound",
                                  {"-root", "-delay", "100001"},
                                  "option '--delay' needs a whole number of microseconds "
                                  "0..100000, not '100001'"},
        testing::WrongCommandLine{"DelayWithAFraction",
                                  {"--delay=2.5"},
                                  "option '--delay' needs a whole number of microseconds "
                                  "0..100000, not '2.5'"},
        testing::WrongCommandLine{
            "SingleDashUnknown", {"-frobnicate"}, "unknown option '-frobnicate'"},
        testing::WrongCommandLine{"SingleDashAbbreviated", {"-win"}, "unknown option '-win'"},
        testing::WrongCommandLine{
            "SingleDashUnknownAfterAValue", {"--seed", "5", "-shar"}, "unknown option '-shar'"},
        testing::WrongCommandLine{
            "SingleDashWithoutValue", {"-seed"}, "option '--seed' needs a value"},
        testing::WrongCommandLine{
            "SingleDashValueOnAFlag", {"-sharp=yes"}, "option '--sharp' takes no value"},
        testing::WrongCommandLine{
            "SingleDashTwoOutputs",
            {"-window", "-window-id", "7"},
            "--window goes with neither --root nor --window-id; give one of them"},
        testing::WrongCommandLine{"SeedWithoutValue", {"--seed"}, "option '--seed' needs a value"},
        testing::WrongCommandLine{"SeedNegative",
                                  {"--seed", "-3"},
                                  "option '--seed' needs a whole number 0..4294967295, not '-3'"},
        testing::WrongCommandLine{
            "SeedPast32Bits",
            {"--seed", "4294967296"},
            "option '--seed' needs a whole number 0..4294967295, not '4294967296'"},
        testing::WrongCommandLine{
            "SeedWithATail",
            {"--seed=12abc"},
            "option '--seed' needs a whole number 0..4294967295, not '12abc'"},
        testing::WrongCommandLine{"PrintSeedsWithAValue",
                                  {"--print-seeds=yes"},
                                  "option '--print-seeds' takes no value"}),
    [](const auto& row) { return std::string(row.param.name); });

// A command line that must be accepted, with the output it selects and the window id that goes
// with it.
struct OutputCase {
  const char* name;
  std::vector<std::string> arguments;
  ConsoleOutput output;
  // Zero stands for no id given; this is unambiguous because zero is refused as a window id.
  unsigned long windowId;
};

class ConsoleCommandLineOutputs : public ::testing::TestWithParam<OutputCase> {};

// The screensaver daemon writes -root and -window-id with one dash; both spellings mean the same.
TEST_P(ConsoleCommandLineOutputs, ChooseWhereThePicturesGo) {
  // The cases here must all parse; a reply in the variant would throw and fail the case.
  const auto options = std::get<ConsoleOptions>(Parse(GetParam().arguments));
  EXPECT_EQ(options.output, GetParam().output);
  // The id is checked in the cases without one too, so a stray value beside another output is
  // caught.
  EXPECT_EQ(options.windowId, GetParam().windowId);
}

// A window id beats --root whichever comes first, so both orders expect WindowById. Giving --root
// twice is no conflict. Ids are compared as numbers: 0X2A, with a capital X, is 2 * 16 + 10 = 42.
// The last case shows that install, visual and no-install are accepted beside -root, even with
// both install forms present, and leave the output as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleCommandLineOutputs,
    ::testing::Values(
        OutputCase{"None", {}, ConsoleOutput::FullScreen, 0},
        OutputCase{"Window", {"--window"}, ConsoleOutput::Window, 0},
        OutputCase{"Root", {"--root"}, ConsoleOutput::RootWindow, 0},
        OutputCase{"DaemonsRoot", {"-root"}, ConsoleOutput::RootWindow, 0},
        OutputCase{"RootTwice", {"-root", "--root"}, ConsoleOutput::RootWindow, 0},
        OutputCase{"Decimal", {"--window-id", "4194311"}, ConsoleOutput::WindowById, 4194311},
        OutputCase{"Hexadecimal", {"--window-id=0x400007"}, ConsoleOutput::WindowById, 0x400007},
        OutputCase{"DaemonsWindowId", {"-window-id", "0X2A"}, ConsoleOutput::WindowById, 42},
        // The settings dialog's preview adds a window id to the mode's own -root.
        OutputCase{
            "WindowIdAfterRoot", {"-root", "-window-id", "0x10"}, ConsoleOutput::WindowById, 0x10},
        OutputCase{
            "WindowIdBeforeRoot", {"--window-id", "7", "--root"}, ConsoleOutput::WindowById, 7},
        OutputCase{"DaemonsToolkitOptions",
                   {"-root", "-install", "-visual", "default", "-no-install"},
                   ConsoleOutput::RootWindow,
                   0}),
    [](const auto& row) { return std::string(row.param.name); });

// Sharp lines go with every way of showing the pictures.
TEST(ConsoleCommandLine, SharpIsApartFromWhereThePicturesGo) {
  // Without --sharp the setting is off, which gives the next check something to differ from.
  EXPECT_FALSE(std::get<ConsoleOptions>(Parse({"--window"})).sharp);
  const auto options = std::get<ConsoleOptions>(Parse({"--sharp", "--window"}));
  EXPECT_TRUE(options.sharp);
  EXPECT_EQ(options.output, ConsoleOutput::Window);
  // Here --sharp comes last, after an option with a value, and must not disturb the chosen output.
  EXPECT_EQ(std::get<ConsoleOptions>(Parse({"--window-id", "7", "--sharp"})).output,
            ConsoleOutput::WindowById);
}

// Two spellings of one command line. The expected result is not written down: the spelling with
// two dashes supplies it.
struct SpellingCase {
  const char* name;
  std::vector<std::string> oneDash;
  std::vector<std::string> twoDashes;
};

class ConsoleCommandLineSingleDash : public ::testing::TestWithParam<SpellingCase> {};

// X programs, the screensaver daemon and its settings among them, write long options with one
// dash; a word after one dash is the long option it names whole.
TEST_P(ConsoleCommandLineSingleDash, ReadsAsTheLongOption) {
  const auto oneDash = Parse(GetParam().oneDash);
  const auto twoDashes = Parse(GetParam().twoDashes);
  // Both must be of the same kind before going on, as the std::get calls below take the kind of
  // the second from the first.
  ASSERT_EQ(oneDash.index(), twoDashes.index());
  // Help, version and refused values end here. The texts must be equal as well, so an error about
  // -seed has to name the option as --seed.
  if (const auto* reply = std::get_if<CommandLineReply>(&oneDash)) {
    EXPECT_EQ(reply->exitStatus, std::get<CommandLineReply>(twoDashes).exitStatus);
    EXPECT_EQ(reply->text, std::get<CommandLineReply>(twoDashes).text);
    return;
  }
  // From here on both parses gave options, which are compared one field at a time.
  const auto& read = std::get<ConsoleOptions>(oneDash);
  const auto& expected = std::get<ConsoleOptions>(twoDashes);
  EXPECT_EQ(read.output, expected.output);
  EXPECT_EQ(read.windowId, expected.windowId);
  EXPECT_EQ(read.sharp, expected.sharp);
  EXPECT_EQ(read.seed, expected.seed);
  EXPECT_EQ(read.printSeeds, expected.printSeeds);
}

// The window id cases pair 0x2a with 42, so they also show that both notations give the same
// number. The case named Together mixes spellings, with --print-seeds keeping its two dashes among
// words with one. Help, Version and SeedValueRefused take the reply branch of the test; the others
// compare options.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleCommandLineSingleDash,
    ::testing::Values(SpellingCase{"Window", {"-window"}, {"--window"}},
                      SpellingCase{"Root", {"-root"}, {"--root"}},
                      SpellingCase{"WindowId", {"-window-id", "0x2a"}, {"--window-id", "42"}},
                      SpellingCase{"WindowIdWithEquals", {"-window-id=0x2a"}, {"--window-id=42"}},
                      SpellingCase{"Sharp", {"-sharp"}, {"--sharp"}},
                      SpellingCase{"Seed", {"-seed", "5"}, {"--seed", "5"}},
                      SpellingCase{"PrintSeeds", {"-print-seeds"}, {"--print-seeds"}},
                      SpellingCase{"Together",
                                   {"-root", "-sharp", "-seed", "9", "--print-seeds"},
                                   {"--root", "--sharp", "--seed", "9", "--print-seeds"}},
                      SpellingCase{"Help", {"-help"}, {"--help"}},
                      SpellingCase{"Version", {"-version"}, {"--version"}},
                      SpellingCase{"SeedValueRefused", {"-seed", "-3"}, {"--seed", "-3"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A text and the id it must give; an empty optional means that the text is refused.
struct WindowIdCase {
  const char* text;
  std::optional<unsigned long> id;
};

class WindowIds : public ::testing::TestWithParam<WindowIdCase> {};

// The daemon's XSCREENSAVER_WINDOW is read the same way as --window-id's value.
TEST_P(WindowIds, AreDecimalOrHexadecimalAndNeverZero) {
  // The text is quoted in the message because some cases differ only by a space at one end or are
  // empty.
  EXPECT_EQ(ParseWindowId(GetParam().text), GetParam().id) << "'" << GetParam().text << "'";
}

// The largest id accepted is 4294967295, or 0xFFFFFFFF; one more is refused in both notations,
// even where unsigned long could hold it. The last case is too large for 64 bits as well, so
// overflow must lead to a refusal and not to a wrapped or clamped id. Signs, spaces, a bare 0x and
// trailing characters are refused, so the whole text has to be the number. No names are given to
// the cases: texts such as " 5" cannot serve as test names, and GoogleTest numbers them instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowIds,
    ::testing::Values(WindowIdCase{"1", 1}, WindowIdCase{"0x1a", 0x1a},
                      WindowIdCase{"4294967295", 4294967295UL},
                      WindowIdCase{"0xFFFFFFFF", 0xFFFFFFFFUL}, WindowIdCase{"", std::nullopt},
                      WindowIdCase{"0", std::nullopt}, WindowIdCase{"0x0", std::nullopt},
                      WindowIdCase{"0x", std::nullopt}, WindowIdCase{"+5", std::nullopt},
                      WindowIdCase{" 5", std::nullopt}, WindowIdCase{"5 ", std::nullopt},
                      WindowIdCase{"0x1g", std::nullopt}, WindowIdCase{"12ab", std::nullopt},
                      WindowIdCase{"4294967296", std::nullopt},
                      WindowIdCase{"0x100000000", std::nullopt},
                      WindowIdCase{"99999999999999999999999", std::nullopt}));

TEST(ConsoleCommandLine, ASeedAndItsLinesGoWithAnyOutput) {
  // This is the largest seed accepted, 2 to the power 32 less 1; the error cases refuse the next
  // number.
  const auto seeded = std::get<ConsoleOptions>(Parse({"--seed", "4294967295", "--window"}));
  EXPECT_EQ(seeded.seed, 4294967295u);
  // Giving a seed does not by itself turn on the printing of seeds.
  EXPECT_FALSE(seeded.printSeeds);
  EXPECT_EQ(seeded.output, ConsoleOutput::Window);
  // Zero is the lowest seed that can be given, and it must be accepted like the others.
  const auto printed = std::get<ConsoleOptions>(Parse({"--print-seeds", "--seed=0"}));
  EXPECT_EQ(printed.seed, 0u);
  EXPECT_TRUE(printed.printSeeds);
  EXPECT_FALSE(std::get<ConsoleOptions>(Parse({})).seed);
}

// A second program run in the same process (a test, say) must not start where the last one stopped.
TEST(ConsoleCommandLine, EachParseStartsAfresh) {
  // The first parse has to fail for the next one to prove anything, hence the assertion that stops
  // the test.
  ASSERT_TRUE(std::holds_alternative<CommandLineReply>(Parse({"-xyz"})));
  EXPECT_TRUE(std::holds_alternative<ConsoleOptions>(Parse({})));
  // A second failure must name its own argument, with nothing left over from -xyz.
  const auto reply = std::get<CommandLineReply>(Parse({"-q"}));
  EXPECT_EQ(reply.text, "corvenal: unknown option '-q'; see 'corvenal --help'\n");
}

// Accepted arguments with the two timing values they must give.
struct PaceCase {
  const char* name;
  std::vector<std::string> arguments;
  // Empty means that no linger was given, which differs from a linger of 0 seconds; the case named
  // Shortest expects the latter.
  std::optional<double> linger;
  // The delay has no such distinction: it is 0 both when left out and when given as 0.
  int delay;
};

class ConsoleCommandLinePace : public ::testing::TestWithParam<PaceCase> {};

// The daemon's settings give a screensaver's linger and every mode's delay.
TEST_P(ConsoleCommandLinePace, ReadsTheLingerAndTheDelay) {
  const auto options = std::get<ConsoleOptions>(Parse(GetParam().arguments));
  // Exact comparison of doubles works here because 2.5, 0.25, 0 and 60 are all exact in binary.
  EXPECT_EQ(options.lingerSeconds, GetParam().linger);
  EXPECT_EQ(options.delayMicroseconds, GetParam().delay);
}

// Both ends of each range are accepted: 0 and 60 seconds, 0 and 100000 microseconds. Linger
// appears only beside -root or -window-id, as it is refused elsewhere, while the delay is also
// read in full screen and in a window. A fraction may lack its leading digit, so .25 is a quarter
// of a second.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleCommandLinePace,
    ::testing::Values(PaceCase{"AsAlways", {"-root"}, std::nullopt, 0},
                      PaceCase{"Fractional", {"-root", "-linger", "2.5"}, 2.5, 0},
                      PaceCase{"Shortest", {"-window-id", "7", "--linger=0"}, 0.0, 0},
                      PaceCase{"Longest", {"-root", "-linger", "60"}, 60.0, 0},
                      PaceCase{"NoLeadingDigit", {"-root", "-linger", ".25"}, 0.25, 0},
                      PaceCase{"DaemonsDelay", {"-root", "-delay", "10000"}, std::nullopt, 10000},
                      PaceCase{"DelayFullScreen", {"--delay", "100000"}, std::nullopt, 100000},
                      PaceCase{"DelayInAWindow", {"--window", "-delay", "0"}, std::nullopt, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix
