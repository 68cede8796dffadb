// SPDX-License-Identifier: MIT
#include "volutrix/platform/window/window_command_line.h"

#include "volutrix/command_line/option_table.h"
#include "volutrix/command_line/rejected_option.h"
#include "volutrix/command_line/seed_value.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <array>
#include <string>

namespace volutrix::platform {

namespace {

constexpr std::string_view kProgram = "brisan";
constexpr std::string_view kDescription =
    "Draws rotating rosettes and fractal spirals in a window, chosen from its Teken menu.";

enum OptionId : int { kHelp, kVersion, kSeed, kPrintSeeds, kPlatform, kDisplay };

// The options brisan knows, in the order its help lists them. A new option is a row here and its
// reading in ParseWindowCommandLine. Qt's parser reads them, as it reads Qt's own options: with
// one dash or two, a whole word either way.
constexpr std::array kOptions{
    Option::Flag(kHelp, "help", "show this help and exit"),
    Option::Flag(kVersion, "version", "show the version and exit"),
    Option::Valued(kSeed, "seed", "N",
                   "draw the pictures of seed N (0..4294967295), not the clock's"),
    Option::Flag(kPrintSeeds, "print-seeds", "write a line for each fractal picture as it begins"),
    // Qt's own, read by the toolkit when it starts.
    Option::Valued(kPlatform, "platform", "NAME",
                   "Qt's display platform: xcb, wayland, offscreen, ...")
        .ShownWithOneDash(),
    Option::Valued(kDisplay, "display", "DISPLAY", "the X display to open, on the xcb platform")
        .ShownWithOneDash(),
};

QString QtName(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString QtName(OptionId id) {
  return QtName(std::ranges::find(kOptions, static_cast<int>(id), &Option::id)->name);
}

QCommandLineOption ToQt(const Option& option) {
  if (!option.TakesValue()) {
    return QCommandLineOption(QtName(option.name));
  }
  return QCommandLineOption(QtName(option.name), QString(), QtName(option.valueName));
}

// The argument that named an unknown option, as the user typed it: Qt's parser reports the name
// without its dashes.
std::string Typed(const QStringList& arguments, const QString& unknownName) {
  for (const QString& argument : arguments.mid(1)) {
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    if (name == QLatin1Char('-') + unknownName || name == QLatin1String("--") + unknownName) {
      return argument.toStdString();
    }
  }
  return "--" + unknownName.toStdString();
}

// Qt's own message on a missing or unexpected value ("Missing value after '-platform'."), as a
// phrase of this program's error line.
std::string Phrase(QString message) {
  if (message.endsWith(QLatin1Char('.'))) {
    message.chop(1);
  }
  if (!message.isEmpty()) {
    message[0] = message[0].toLower();
  }
  return message.toStdString();
}

}  // namespace

CommandLine<window::WindowOptions> ParseWindowCommandLine(int argc, const char* const argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  QCommandLineParser parser;
  // "-platform" is one option, as Qt itself reads it, not six letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Options come first, as in corvenal: what follows an argument is an argument too.
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
  for (const auto& option : kOptions) {
    parser.addOption(ToQt(option));
  }
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    return UsageErrorReply(kProgram, unknown.isEmpty()
                                         ? Phrase(parser.errorText())
                                         : UnknownOption(Typed(arguments, unknown.first())));
  }
  if (parser.isSet(QtName(kHelp))) {
    return HelpReply(kProgram, kOptions, {}, kDescription, {});
  }
  if (parser.isSet(QtName(kVersion))) {
    return VersionReply(kProgram);
  }
  if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty()) {
    return UsageErrorReply(kProgram, UnexpectedArgument(stray.first().toStdString()));
  }
  window::WindowOptions options;
  if (parser.isSet(QtName(kSeed))) {
    const std::string seed = parser.value(QtName(kSeed)).toStdString();
    options.seed = ParseSeedValue(seed);
    if (!options.seed) {
      return UsageErrorReply(kProgram, WrongSeedValue(seed));
    }
  }
  options.printSeeds = parser.isSet(QtName(kPrintSeeds));
  return options;
}

}  // namespace volutrix::platform
