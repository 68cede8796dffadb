// SPDX-License-Identifier: MIT
#include "volutrix/command_line/option_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "support/command_line_cases.h"

namespace volutrix {
namespace {

// Checks how a table of options reads an argument list and how it is laid out as help text. The
// reading cases share one small table and run through a single parameterised test, which compares
// the options found, in order, and the message of the first problem. Each case also chooses what a
// word after a single dash means: letters or a whole long option. The help cases build small
// tables of their own and compare the complete text, so spacing and line breaks count.
enum : int { kHelp, kSeed, kSharp, kWindow, kWindowId };

// Options that begin alike (window, window-id) and letters, one of which takes a value.
constexpr std::array kOptions{
    Option::Flag(kHelp, "help", "show this help"),
    Option::Valued(kSeed, "seed", "N", "the seed").WithLetter('s'),
    Option::Flag(kSharp, "sharp", "sharp lines").WithLetter('x'),
    Option::Flag(kWindow, "window", "in a window"),
    Option::Valued(kWindowId, "window-id", "ID", "in window ID"),
};

using Given = std::vector<std::pair<int, std::string>>;

// One argument list with what reading it must give. Options found before a problem are still
// expected, so both fields can be filled in one case.
struct ReadCase {
  const char* name;
  SingleDashWords singleDashWords;
  std::vector<std::string> arguments;
  Given options;
  // An empty text means that the whole list was read without a problem.
  const char* problem;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
  // otherwise it would dump the struct's raw bytes.
  friend void PrintTo(const ReadCase& read, std::ostream* out) { *out << read.name; }
};

class OptionTableReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OptionTableReads, TheOptionsInOrderUpToTheFirstProblem) {
  // The program's name takes argv's first place, and the reader must pass over it: the case
  // without arguments expects neither an option nor a problem.
  testing::ArgumentVector argv("program", GetParam().arguments);
  const ArgumentsRead read =
      OptionTable(kOptions, GetParam().singleDashWords).Read(argv.Count(), argv.Values());
  // The options are copied into pairs of id and string, so that one comparison checks ids, values,
  // order and repeats together.
  Given options;
  for (const GivenOption& option : read.options) {
    options.emplace_back(option.id, std::string(option.value));
  }
  EXPECT_EQ(options, GetParam().options);
  EXPECT_EQ(read.problem, GetParam().problem);
}

constexpr SingleDashWords kLetters = SingleDashWords::Letters;
constexpr SingleDashWords kWords = SingleDashWords::LongOptions;

// An exact name wins over a longer one that it begins, so --window is accepted, while --win fits
// both window and window-id and is refused. With letters, -seed is the letter s with the value
// "eed", which leaves 5 as a stray argument; with words, the same list gives seed the value 5. A
// value is taken as it stands, even --help after --seed. A missing value is reported under the
// long name even where the letter was given. The names label the tests, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionTableReads,
    ::testing::Values(
        ReadCase{"Nothing", kLetters, {}, {}, ""},
        ReadCase{"LongFlag", kLetters, {"--help"}, {{kHelp, ""}}, ""},
        ReadCase{"ValueInTheNextArgument", kLetters, {"--seed", "5"}, {{kSeed, "5"}}, ""},
        ReadCase{"ValueAfterEquals", kLetters, {"--seed=5"}, {{kSeed, "5"}}, ""},
        ReadCase{"EmptyValueAfterEquals", kLetters, {"--window-id="}, {{kWindowId, ""}}, ""},
        ReadCase{
            "ValueThatLooksLikeAnOption", kLetters, {"--seed", "--help"}, {{kSeed, "--help"}}, ""},
        ReadCase{"Abbreviated", kLetters, {"--se", "7"}, {{kSeed, "7"}}, ""},
        ReadCase{"WholeNameThatBeginsALongerOne", kLetters, {"--window"}, {{kWindow, ""}}, ""},
        ReadCase{"AmbiguousAbbreviation", kLetters, {"--win"}, {}, "unknown option '--win'"},
        ReadCase{"UnknownLong", kLetters, {"--frobnicate"}, {}, "unknown option '--frobnicate'"},
        ReadCase{"UnknownWithValue", kLetters, {"--size=800"}, {}, "unknown option '--size=800'"},
        ReadCase{"LetterFlag", kLetters, {"-x"}, {{kSharp, ""}}, ""},
        ReadCase{"LetterValueNext", kLetters, {"-s", "5"}, {{kSeed, "5"}}, ""},
        ReadCase{"LetterValueAttached", kLetters, {"-s5"}, {{kSeed, "5"}}, ""},
        ReadCase{"LetterFlagsTogether", kLetters, {"-xx"}, {}, "unknown option '-xx'"},
        ReadCase{"UnknownLetter", kLetters, {"-q"}, {}, "unknown option '-q'"},
        ReadCase{"WordOfLetters", kLetters, {"-window"}, {}, "unknown option '-window'"},
        ReadCase{"WordThatBeginsWithAValueLetter",
                 kLetters,
                 {"-seed", "5"},
                 {{kSeed, "eed"}},
                 "unexpected argument '5'"},
        ReadCase{"WordAsLongFlag", kWords, {"-window"}, {{kWindow, ""}}, ""},
        ReadCase{"WordAsLongWithValue", kWords, {"-seed", "5"}, {{kSeed, "5"}}, ""},
        ReadCase{"WordAsLongWithEquals", kWords, {"-window-id=0x2a"}, {{kWindowId, "0x2a"}}, ""},
        ReadCase{"WordOfALetterOption", kWords, {"-sharp"}, {{kSharp, ""}}, ""},
        ReadCase{"LettersBesideWords", kWords, {"-s", "5", "-x"}, {{kSeed, "5"}, {kSharp, ""}}, ""},
        ReadCase{"WordIsNeverAbbreviated", kWords, {"-win"}, {}, "unknown option '-win'"},
        ReadCase{"UnknownWord", kWords, {"-frobnicate"}, {}, "unknown option '-frobnicate'"},
        ReadCase{
            "UnknownLongAmongWords", kWords, {"--frobnicate"}, {}, "unknown option '--frobnicate'"},
        ReadCase{"MissingValue", kLetters, {"--seed"}, {}, "option '--seed' needs a value"},
        ReadCase{"MissingLetterValue", kLetters, {"-s"}, {}, "option '--seed' needs a value"},
        ReadCase{"MissingWordValue", kWords, {"-seed"}, {}, "option '--seed' needs a value"},
        ReadCase{
            "MissingAbbreviatedValue", kLetters, {"--se"}, {}, "option '--seed' needs a value"},
        ReadCase{"ValueOnAFlag", kLetters, {"--help=all"}, {}, "option '--help' takes no value"},
        ReadCase{"ValueOnAWordFlag", kWords, {"-sharp=yes"}, {}, "option '--sharp' takes no value"},
        ReadCase{"EndOfOptions",
                 kLetters,
                 {"--help", "--", "--seed"},
                 {{kHelp, ""}},
                 "unexpected argument '--seed'"},
        ReadCase{"EndOfOptionsLast", kLetters, {"--help", "--"}, {{kHelp, ""}}, ""},
        ReadCase{"Stray", kLetters, {"picture", "--help"}, {}, "unexpected argument 'picture'"},
        ReadCase{"LoneDash", kWords, {"-"}, {}, "unexpected argument '-'"},
        ReadCase{"OptionsBeforeTheProblem",
                 kLetters,
                 {"--help", "--bogus", "--seed", "1"},
                 {{kHelp, ""}},
                 "unknown option '--bogus'"},
        ReadCase{"Repeated",
                 kWords,
                 {"--seed", "1", "-seed=2", "-x", "--sharp"},
                 {{kSeed, "1"}, {kSeed, "2"}, {kSharp, ""}, {kSharp, ""}},
                 ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The longest left part, "-platform NAME", has 14 characters; with two spaces before and two after
// it, meanings start after 18. The other rows are padded to that column, and a line break inside a
// meaning continues there too.
TEST(OptionTableHelp, AlignsTheMeaningsInOneColumn) {
  // The ids are all 0 because the help text does not show them; each row still gets its own entry.
  constexpr std::array kRows{
      Option::Flag(0, "help", "show this help"),
      Option::Valued(0, "seed", "N", "the seed,\nfrom the clock without it").WithLetter('s'),
      Option::Valued(0, "platform", "NAME", "the platform").ShownWithOneDash(),
  };
  // The empty third argument leaves the usage line with just [OPTION]..., and the last one becomes
  // a closing paragraph after a blank line.
  const auto reply = HelpReply("brisan", kRows, {}, "Draws spirals.", "Keys: none.");
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.text,
            "Usage: brisan [OPTION]...\n"
            "Draws spirals.\n"
            "\n"
            "Options:\n"
            "  --help          show this help\n"
            "  -s, --seed N    the seed,\n"
            "                  from the clock without it\n"
            "  -platform NAME  the platform\n"
            "\n"
            "Keys: none.\n");
}

// A third argument goes into the usage line ahead of [OPTION]..., and an empty closing text adds
// neither a paragraph nor a blank line after the options. The column follows this table's own
// longest row: 2 + 13 + 2 puts the meaning after 17 characters.
TEST(OptionTableHelp, NamesWhatEveryRunMustGiveAndEndsWithTheOptions) {
  constexpr std::array kRows{Option::Valued(0, "output", "FILE", "where")};
  EXPECT_EQ(HelpReply("render", kRows, "--output FILE", "Draws.", {}).text,
            "Usage: render --output FILE [OPTION]...\n"
            "Draws.\n"
            "\n"
            "Options:\n"
            "  --output FILE  where\n");
}

}  // namespace
}  // namespace volutrix
