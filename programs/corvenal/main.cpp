// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "volutrix/console/console_command_line.h"
#include "volutrix/console/console_program.h"
#include "volutrix/console/console_texts.h"
#include "volutrix/platform/console/foreign_window_port.h"
#include "volutrix/platform/console/sdl_window_port.h"
#include "volutrix/platform/process/process_signals.h"
#include "volutrix/platform/process/seed_line_writer.h"
#include "volutrix/platform/process/standard_streams.h"

namespace {

// The build names the language of this program, one of ConsoleLanguage's values, and the name it
// answers under.
constexpr auto kConsoleLanguage = volutrix::ConsoleLanguage::VOLUTRIX_CONSOLE_LANGUAGE;
constexpr const char* kProgramName = VOLUTRIX_PROGRAM_NAME;
// Where a screensaver daemon names the window it made for its display mode.
constexpr const char* kDaemonWindowVariable = "XSCREENSAVER_WINDOW";

int RunProgram(volutrix::ConsoleServices& services, volutrix::ConsoleStart start,
               const volutrix::PictureSeeds& seeds, const volutrix::PicturePace& pace) {
  try {
    volutrix::RunConsoleProgram(services, volutrix::TextsOf<kConsoleLanguage>(), start, seeds,
                                pace);
  } catch (const volutrix::ProgramEnd& end) {
    return end.status;
  }
}

// Either way the console machine comes back, or why there is none.
using Opened = std::variant<std::unique_ptr<volutrix::ConsoleMachine>, std::string>;

int Run(Opened opened, const char* failure, volutrix::ConsoleStart start,
        const volutrix::PictureSeeds& seeds, const volutrix::PicturePace& pace) {
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "%s: %s%s\n", kProgramName, failure, reason->c_str());
    return 1;
  }
  return RunProgram(**std::get_if<std::unique_ptr<volutrix::ConsoleMachine>>(&opened), start, seeds,
                    pace);
}

int RunOnTheDesktop(volutrix::SdlDisplay display, bool sharp, const volutrix::PictureSeeds& seeds,
                    const volutrix::PicturePace& pace) {
  // The window is titled with the program's own name.
  return Run(volutrix::OpenSdlConsole(display, sharp, kProgramName, kProgramName),
             "cannot open the display: ", volutrix::ConsoleStart::WithTitleScreen, seeds, pace);
}

// As a screensaver, in a window that someone else made; the root window without an id. The daemon
// starts one on every monitor at the same moment: without a seed, each draws pictures of its own.
int RunAsScreensaver(std::optional<unsigned long> window, volutrix::PictureSeeds seeds,
                     const volutrix::PicturePace& pace) {
  constexpr int kProcessIdShift = 32;
  seeds.apart = std::uint64_t(getpid()) << kProcessIdShift ^ window.value_or(0);
  return Run(volutrix::OpenForeignWindowConsole(window, kProgramName), "",
             volutrix::ConsoleStart::StraightToPictures, seeds, pace);
}

}  // namespace

int main(int argc, char** argv) {
  volutrix::IgnoreBrokenPipes();
  volutrix::OpenClosedStandardStreams();
  const auto commandLine = volutrix::ParseConsoleCommandLine(kProgramName, argc, argv);
  if (const auto* reply = std::get_if<volutrix::CommandLineReply>(&commandLine)) {
    return volutrix::Deliver(*reply);
  }
  const auto& options = *std::get_if<volutrix::ConsoleOptions>(&commandLine);
  volutrix::SeedLineWriter seedLines(kProgramName);
  volutrix::PictureSeeds seeds;
  seeds.seed = options.seed;
  if (options.seed || options.printSeeds)
    seeds.lines = &seedLines;
  constexpr double kMicrosecondsPerSecond = 1e6;
  const volutrix::PicturePace pace{options.lingerSeconds,
                                   options.delayMicroseconds / kMicrosecondsPerSecond};
  switch (options.output) {
    case volutrix::ConsoleOutput::FullScreen:
      return RunOnTheDesktop(volutrix::SdlDisplay::FullScreen, options.sharp, seeds, pace);
    case volutrix::ConsoleOutput::Window:
      return RunOnTheDesktop(volutrix::SdlDisplay::Window, options.sharp, seeds, pace);
    case volutrix::ConsoleOutput::WindowById:
      return RunAsScreensaver(options.windowId, seeds, pace);
    case volutrix::ConsoleOutput::RootWindow:
      break;
  }
  // The daemon asks for the root window and names the window it means in its environment.
  const char* named = std::getenv(kDaemonWindowVariable);
  if (named == nullptr || *named == '\0')
    return RunAsScreensaver(std::nullopt, seeds, pace);
  const auto window = volutrix::ParseWindowId(named);
  if (!window) {
    std::fprintf(stderr, "%s: %s is not a window id: '%s'\n", kProgramName, kDaemonWindowVariable,
                 named);
    return 1;
  }
  return RunAsScreensaver(window, seeds, pace);
}
