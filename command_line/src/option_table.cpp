// SPDX-License-Identifier: MIT
#include "volutrix/command_line/option_table.h"

#include <algorithm>
#include <optional>

#include "volutrix/command_line/rejected_option.h"

namespace volutrix {

namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kLongDashes = "--";
constexpr char kDash = '-';
constexpr char kValueSign = '=';
constexpr char kLineEnd = '\n';

constexpr std::string_view kOptionIndent = "  ";
// Space between the longest option and its meaning.
constexpr std::size_t kColumnGap = 2;

// The arguments after the program's name that are not read yet.
class Arguments {
 public:
  Arguments(int argc, const char* const argv[])
      : rest_(argv + std::min(argc, 1), static_cast<std::size_t>(std::max(argc - 1, 0))) {}

  bool Empty() const { return rest_.empty(); }
  std::string_view Take() {
    const std::string_view next = rest_.front();
    rest_ = rest_.subspan(1);
    return next;
  }

 private:
  std::span<const char* const> rest_;
};

// An option's name and the value written into the same argument after '=' (--seed=5), if any.
struct NameAndValue {
  std::string_view name;
  std::optional<std::string_view> attached;
};

NameAndValue SplitAtValueSign(std::string_view word) {
  const std::size_t sign = word.find(kValueSign);
  if (sign == std::string_view::npos) {
    return {word, std::nullopt};
  }
  return {word.substr(0, sign), word.substr(sign + 1)};
}

// A lone "-" is an argument, as it is for every program that reads standard input by it.
bool IsOption(std::string_view argument) {
  return argument.size() > 1 && argument.front() == kDash;
}

std::string LongSpelling(const Option& option) {
  return std::string(kLongDashes) + std::string(option.name);
}

// The option as its help writes it: "--seed N", "-s, --seed N", "-platform NAME".
std::string HelpSpelling(const Option& option) {
  std::string spelling;
  if (option.letter != '\0') {
    spelling.append(1, kDash).append(1, option.letter).append(", ");
  }
  spelling.append(option.shownWithOneDash ? std::string(1, kDash) : std::string(kLongDashes));
  spelling.append(option.name);
  if (option.TakesValue()) {
    spelling.append(" ").append(option.valueName);
  }
  return spelling;
}

const Option* Long(std::span<const Option> options, std::string_view name) {
  const auto found = std::ranges::find(options, name, &Option::name);
  return found == options.end() ? nullptr : &*found;
}

// An unambiguous beginning names its option; one that begins several names none, so that a new
// option never makes an old abbreviation mean something else without a word.
const Option* Abbreviated(std::span<const Option> options, std::string_view beginning) {
  if (beginning.empty()) {
    return nullptr;
  }
  if (const Option* whole = Long(options, beginning)) {
    return whole;
  }
  const Option* named = nullptr;
  for (const Option& option : options) {
    if (option.name.starts_with(beginning)) {
      if (named != nullptr) {
        return nullptr;
      }
      named = &option;
    }
  }
  return named;
}

const Option* Letter(std::span<const Option> options, char letter) {
  if (letter == '\0') {
    return nullptr;
  }
  const auto found = std::ranges::find(options, letter, &Option::letter);
  return found == options.end() ? nullptr : &*found;
}

// The option that an argument of one or two dashes names, and the value written into it.
struct Named {
  const Option* option = nullptr;  // none when the argument names no option
  std::optional<std::string_view> attached;
};

Named Name(std::span<const Option> options, SingleDashWords singleDashWords,
           std::string_view argument) {
  if (argument.starts_with(kLongDashes)) {
    const auto [name, attached] = SplitAtValueSign(argument.substr(kLongDashes.size()));
    return {Abbreviated(options, name), attached};
  }
  const std::string_view word = argument.substr(1);
  if (singleDashWords == SingleDashWords::LongOptions) {
    const auto [name, attached] = SplitAtValueSign(word);
    if (const Option* whole = Long(options, name)) {
      return {whole, attached};
    }
  }
  const Option* letter = Letter(options, word.front());
  const std::string_view rest = word.substr(1);
  if (rest.empty()) {
    return {letter, std::nullopt};
  }
  // A letter's value may follow it at once (-s5); a letter that takes none stands alone, so that
  // -xv is never read as -x -v behind the user's back.
  if (letter == nullptr || !letter->TakesValue()) {
    return {};
  }
  return {letter, rest};
}

}  // namespace

ArgumentsRead OptionTable::Read(int argc, const char* const argv[]) const {
  Arguments arguments(argc, argv);
  ArgumentsRead read;
  while (!arguments.Empty()) {
    const std::string_view argument = arguments.Take();
    if (argument == kEndOfOptions) {
      if (!arguments.Empty()) {
        read.problem = UnexpectedArgument(arguments.Take());
      }
      return read;
    }
    if (!IsOption(argument)) {
      read.problem = UnexpectedArgument(argument);
      return read;
    }
    const auto [option, attached] = Name(options_, singleDashWords_, argument);
    if (option == nullptr) {
      read.problem = UnknownOption(argument);
      return read;
    }
    std::string_view value;
    if (!option->TakesValue()) {
      if (attached) {
        read.problem = UnwantedValue(LongSpelling(*option));
        return read;
      }
    } else if (attached) {
      value = *attached;
    } else if (!arguments.Empty()) {
      value = arguments.Take();
    } else {
      read.problem = MissingValue(LongSpelling(*option));
      return read;
    }
    read.options.push_back({option->id, value});
  }
  return read;
}

CommandLineReply HelpReply(std::string_view program, std::span<const Option> options,
                           std::string_view required, std::string_view description,
                           std::string_view closing) {
  std::vector<std::string> spellings;
  std::size_t column = 0;
  for (const Option& option : options) {
    spellings.push_back(HelpSpelling(option));
    column = std::max(column, spellings.back().size());
  }
  const std::string continuation(kOptionIndent.size() + column + kColumnGap, ' ');
  std::string text = "Usage: " + std::string(program) + " ";
  if (!required.empty()) {
    text.append(required).append(" ");
  }
  text.append("[OPTION]...\n").append(description).append("\n\nOptions:\n");
  for (std::size_t i = 0; i < options.size(); ++i) {
    text.append(kOptionIndent).append(spellings[i]);
    text.append(column - spellings[i].size() + kColumnGap, ' ');
    std::string_view meaning = options[i].meaning;
    for (std::size_t end = meaning.find(kLineEnd); end != std::string_view::npos;
         end = meaning.find(kLineEnd)) {
      text.append(meaning.substr(0, end)).append("\n").append(continuation);
      meaning.remove_prefix(end + 1);
    }
    text.append(meaning).append("\n");
  }
  if (!closing.empty()) {
    text.append("\n").append(closing).append("\n");
  }
  return {0, text};
}

}  // namespace volutrix
