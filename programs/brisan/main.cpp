// SPDX-License-Identifier: MIT
#include <chrono>
#include <variant>

#include "volutrix/platform/process/process_signals.h"
#include "volutrix/platform/process/seed_line_writer.h"
#include "volutrix/platform/process/standard_streams.h"
#include "volutrix/platform/process/start_watch.h"
#include "volutrix/platform/window/qt_toolkit.h"
#include "volutrix/platform/window/window_command_line.h"
#include "volutrix/window/form1.h"

namespace {

// Long enough for a slow desktop on a loaded machine, short enough that nobody waits in vain for a
// window that will not come (a session bus that never answers holds Qt up for minutes).
constexpr std::chrono::seconds kWindowLimit{15};
// The name that begins each line the program says on standard error.
constexpr const char* kProgramName = "brisan";

}  // namespace

int main(int argc, char** argv) {
  volutrix::IgnoreBrokenPipes();
  volutrix::OpenClosedStandardStreams();
  const auto commandLine = volutrix::platform::ParseWindowCommandLine(argc, argv);
  if (const auto* reply = std::get_if<volutrix::CommandLineReply>(&commandLine)) {
    return volutrix::Deliver(*reply);
  }
  const auto& options = *std::get_if<volutrix::window::WindowOptions>(&commandLine);
  volutrix::SeedLineWriter seedLines(kProgramName);
  volutrix::window::PictureSeeds seeds;
  seeds.seed = options.seed;
  if (options.seed || options.printSeeds)
    seeds.lines = &seedLines;
  volutrix::StartWatch watch(kProgramName, kWindowLimit, volutrix::platform::QtToolkit::StartCause);
  volutrix::platform::QtToolkit toolkit(argc, argv);
  toolkit.WhenWindowIsUp([&watch] { watch.WindowUp(); });
  volutrix::window::Form1 form(toolkit, seeds);
  return toolkit.Run();
}
