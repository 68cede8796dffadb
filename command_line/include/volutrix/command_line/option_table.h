// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "volutrix/command_line/command_line_reply.h"

namespace volutrix {

// One option a program knows, once: how it is typed, what its value is called and what it does.
struct Option {
  // The program's own name for the option (an enumerator of its own), given back when it is read.
  int id = 0;
  // The long name, without its dashes: "seed" is typed --seed.
  std::string_view name;
  // The short letter, typed -s; none when '\0'.
  char letter = '\0';
  // What the help calls its value ("N"); empty for an option that takes none.
  std::string_view valueName;
  // What the help says it does; each further line of it goes on in the same column.
  std::string_view meaning;
  // The help writes the option with one dash (-platform NAME), as the toolkit that reads it does.
  bool shownWithOneDash = false;

  // An option that takes no value (--help).
  static constexpr Option Flag(int id, std::string_view name, std::string_view meaning) {
    return {id, name, '\0', {}, meaning, false};
  }
  // An option that takes one value, called `valueName` in the help (--seed N).
  static constexpr Option Valued(int id, std::string_view name, std::string_view valueName,
                                 std::string_view meaning) {
    return {id, name, '\0', valueName, meaning, false};
  }
  // The same option with a short letter too.
  constexpr Option WithLetter(char shortLetter) const {
    Option option = *this;
    option.letter = shortLetter;
    return option;
  }
  // The same option, written with one dash in the help.
  constexpr Option ShownWithOneDash() const {
    Option option = *this;
    option.shownWithOneDash = true;
    return option;
  }

  constexpr bool TakesValue() const { return !valueName.empty(); }
};

// How an argument of one dash and a word is read.
enum class SingleDashWords {
  // As a short letter: -x; -window names no option.
  Letters,
  // As the long option the word names whole, the X toolkit's convention that screensaver daemons
  // and their modes follow: -window is --window, -seed 5 is --seed 5. A word that names no long
  // option whole (-win) is read as a short letter.
  LongOptions,
};

// One option as the command line gave it.
struct GivenOption {
  int id = 0;
  // Its value, as typed; empty for an option that takes none. A view into argv.
  std::string_view value;
};

// A command line read against a table. The options come in the order given, up to the first
// argument that is not a right one, which `problem` names ("unknown option '--x'"): a program
// that acts on its options in order (a --help before that argument answers) and then refuses the
// problem reads as if it had read its arguments one by one. None of the programs takes an
// argument that is not an option, so the first one is a problem too, as is anything after `--`.
struct ArgumentsRead {
  std::vector<GivenOption> options;
  std::string problem;  // empty when the whole command line was read
};

// A program's options, in the order its help lists them. --name and --name=value, with any
// unambiguous beginning of the name (--se for --seed); -x for a letter, and -x value or -xvalue
// for one that takes a value; the value of an option that takes one is the next argument whatever
// it looks like (--seed -3). Options can repeat: the table gives each as it came.
class OptionTable {
 public:
  constexpr OptionTable(std::span<const Option> options, SingleDashWords singleDashWords)
      : options_(options), singleDashWords_(singleDashWords) {}

  // Reads argv as main receives it; argv[0], the program's name, is not read.
  ArgumentsRead Read(int argc, const char* const argv[]) const;

 private:
  std::span<const Option> options_;
  SingleDashWords singleDashWords_;
};

// The help of a program with these options: a usage line ("Usage: corvenal [OPTION]...", with what
// every run must give before the options when `required` is not empty), the description, the
// options in aligned columns, and a closing paragraph (say, the keys) unless it is empty.
CommandLineReply HelpReply(std::string_view program, std::span<const Option> options,
                           std::string_view required, std::string_view description,
                           std::string_view closing);

}  // namespace volutrix
