// SPDX-License-Identifier: MIT
#include "volutrix/platform/window/window_command_line.h"

#include "volutrix/command_line/seed_value.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <array>
#include <string>

namespace volutrix::platform {

namespace {

constexpr std::string_view kProgram = "brisan";
constexpr std::string_view kDescription =
    "Draws rotating rosettes and fractal spirals in a window, chosen from its Teken menu.";

// The options brisan knows, in the order its help lists them; valueName is empty for an option
// that takes no value. A new option is a row here and its reading in ParseWindowCommandLine.
struct WindowOption {
  const char* name;
  const char* valueName;
  OptionHelp help;
};
constexpr WindowOption kHelp{"help", "", {"--help", "show this help and exit"}};
constexpr WindowOption kVersion{"version", "", {"--version", "show the version and exit"}};
// Qt's own, read by the toolkit when it starts.
constexpr WindowOption kPlatform{
    "platform", "name", {"-platform NAME", "Qt's display platform: xcb, wayland, offscreen, ..."}};
constexpr WindowOption kDisplay{
    "display", "display", {"-display DISPLAY", "the X display to open, on the xcb platform"}};
constexpr WindowOption kSeed{
    "seed", "N", {"--seed N", "draw the pictures of seed N (0..4294967295), not the clock's"}};
constexpr WindowOption kPrintSeeds{
    "print-seeds", "", {"--print-seeds", "write a line for each fractal picture as it begins"}};
constexpr std::array kOptions{kHelp, kVersion, kSeed, kPrintSeeds, kPlatform, kDisplay};

QCommandLineOption ToQt(const WindowOption& option) {
  const QString name = QString::fromLatin1(option.name);
  if (*option.valueName == '\0') {
    return QCommandLineOption(name);
  }
  return QCommandLineOption(name, QString(), QString::fromLatin1(option.valueName));
}

CommandLineReply Help() {
  std::array<OptionHelp, kOptions.size()> rows{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    rows[i] = kOptions[i].help;
  }
  return HelpReply(kProgram, kDescription, rows, {});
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
    return UsageErrorReply(
        kProgram, unknown.isEmpty() ? Phrase(parser.errorText())
                                    : "unknown option '" + Typed(arguments, unknown.first()) + "'");
  }
  if (parser.isSet(QString::fromLatin1(kHelp.name))) {
    return Help();
  }
  if (parser.isSet(QString::fromLatin1(kVersion.name))) {
    return VersionReply(kProgram);
  }
  if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty()) {
    return UsageErrorReply(kProgram, "unexpected argument '" + stray.first().toStdString() + "'");
  }
  window::WindowOptions options;
  if (parser.isSet(QString::fromLatin1(kSeed.name))) {
    const std::string seed = parser.value(QString::fromLatin1(kSeed.name)).toStdString();
    options.seed = ParseSeedValue(seed);
    if (!options.seed) {
      return UsageErrorReply(
          kProgram, "option '--seed' needs a whole number 0..4294967295, not '" + seed + "'");
    }
  }
  options.printSeeds = parser.isSet(QString::fromLatin1(kPrintSeeds.name));
  return options;
}

}  // namespace volutrix::platform
