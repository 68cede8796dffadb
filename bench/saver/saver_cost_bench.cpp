// SPDX-License-Identifier: MIT
// What corvenal costs as a screensaver: the release program drawing into a 3840x2160 window and,
// side by side with it for the same minute, into a 640x480 one, both windows made here in the X
// server that the environment names (`./dev bench` runs this in a private 3840x2160 one). Both
// draw the same pictures of one seed, one picture a second. A program's share of one core is the
// kernel's count of its CPU time over the minute; its resident memory is read every second, and
// it is flat when the peak of the last ten seconds lies at most 2 MB above the peak of the first
// ten. VOLUTRIX_SAVER_SECONDS measures over another number of seconds instead of 60.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_ending.h"
#include "support/figures.h"

namespace {

struct Size {
  unsigned int width;
  unsigned int height;
  const char* name;
};
constexpr Size kLarge = {3840, 2160, "3840x2160"};
constexpr Size kSmall = {640, 480, "640x480"};

// One seed for both, so that they draw the same pictures in the same order.
constexpr const char* kSeed = "4";
constexpr int kDefaultSeconds = 60;
// The first pictures and the memory that they need come before the measured minute.
constexpr auto kSettling = std::chrono::seconds(5);
constexpr auto kSampleInterval = std::chrono::seconds(1);
// Memory is compared between the first and the last this many seconds of the minute.
constexpr int kFlatnessSeconds = 10;
constexpr double kMostCoreShare = 0.02;
constexpr double kMostGrowthMegabytes = 2;
constexpr double kKibibytesPerMegabyte = 1e6 / 1024;
// SIGTERM ends the program within half a second; this leaves room for a loaded machine.
constexpr auto kEndingLimit = std::chrono::seconds(5);
// In /proc/PID/stat, user and system time are the 12th and 13th fields after the name's ')'.
constexpr int kFieldsBeforeUserTime = 11;

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

// A plain black window at the root's top left, shown before it is handed to the program.
Window ShownWindow(Display* display, const Size& size) {
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, size.width, size.height, 0,
                          BlackPixel(display, screen), BlackPixel(display, screen));
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  XEvent event{};
  do
    XWindowEvent(display, window, StructureNotifyMask, &event);
  while (event.type != MapNotify);
  return window;
}

// The program as a screensaver in `window`, its seed lines thrown away; 0 when it cannot start.
pid_t StartSaver(Window window) {
  std::array<char, 32> id{};
  std::snprintf(id.data(), id.size(), "0x%lx", window);
  std::vector<std::string> arguments = {VOLUTRIX_CORVENAL_PROGRAM, "--window-id", id.data(),
                                        "--seed", kSeed};
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    child = 0;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Ends the program the way a screensaver daemon does, and says whether it ended well.
bool EndSaver(pid_t child) {
  kill(child, SIGTERM);
  const auto status = volutrix::bench::EndedWithin(child, kEndingLimit);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// What the kernel counts of a running process: CPU time in clock ticks and resident memory in
// KiB; nothing once it has ended.
struct Reading {
  long ticks = 0;
  long residentKib = 0;
};

std::optional<Reading> Read(pid_t process) {
  int status = 0;
  if (waitpid(process, &status, WNOHANG) != 0)
    return std::nullopt;
  const std::string proc = "/proc/" + std::to_string(process);
  std::ifstream statFile(proc + "/stat");
  std::string stat;
  std::getline(statFile, stat);
  // The program's name in parentheses comes first and may hold spaces.
  const auto nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos)
    return std::nullopt;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string skipped;
  for (int field = 0; field < kFieldsBeforeUserTime; ++field)
    fields >> skipped;
  Reading reading;
  long systemTicks = 0;
  if (!(fields >> reading.ticks >> systemTicks))
    return std::nullopt;
  reading.ticks += systemTicks;
  std::ifstream statusFile(proc + "/status");
  for (std::string line; std::getline(statusFile, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "VmRSS:")
      words >> reading.residentKib;
  }
  return reading;
}

// One program's readings over the minute, one a second.
struct Measured {
  Size size;
  pid_t process = 0;
  std::vector<Reading> readings;

  double CoreShare(double seconds, long ticksPerSecond) const {
    return double(readings.back().ticks - readings.front().ticks) /
           (seconds * double(ticksPerSecond));
  }
  double PeakMegabytes(std::size_t first, std::size_t last) const {
    long peak = 0;
    for (std::size_t index = first; index < last; ++index)
      peak = std::max(peak, readings[index].residentKib);
    return double(peak) / kKibibytesPerMegabyte;
  }
  double FirstPeakMegabytes() const {
    return PeakMegabytes(0, std::min(readings.size(), std::size_t(kFlatnessSeconds + 1)));
  }
  double LastPeakMegabytes() const {
    const std::size_t count = readings.size();
    return PeakMegabytes(count - std::min(count, std::size_t(kFlatnessSeconds + 1)), count);
  }
};

int MeasuredSeconds() {
  const char* text = std::getenv("VOLUTRIX_SAVER_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : kDefaultSeconds;
  return seconds > 0 ? seconds : kDefaultSeconds;
}

// The figures of both programs; without readings, each as one that could not be measured.
void ReportFigures(benchmark::State& state, const std::vector<Measured>& savers, int seconds) {
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  for (const Measured& saver : savers) {
    const bool measured = !saver.readings.empty();
    const std::string name = saver.size.name;
    const double share = measured ? saver.CoreShare(seconds, ticksPerSecond) : -1;
    // A memory that shrank is as flat as one that stayed.
    const double growth =
        measured ? std::max(0.0, saver.LastPeakMegabytes() - saver.FirstPeakMegabytes()) : -1;
    volutrix::bench::ReportFigure("saver, " + name + ": share of one core", share,
                                  volutrix::bench::Bound::AtMost, kMostCoreShare);
    volutrix::bench::ReportFigure("saver, " + name + ": resident growth, MB", growth,
                                  volutrix::bench::Bound::AtMost, kMostGrowthMegabytes);
    if (measured) {
      state.counters["share_" + name] = share;
      state.counters["first_MB_" + name] = saver.FirstPeakMegabytes();
      state.counters["last_MB_" + name] = saver.LastPeakMegabytes();
    }
  }
}

void SaverSideBySide(benchmark::State& state) {
  const int seconds = MeasuredSeconds();
  std::vector<Measured> savers = {Measured{kLarge, 0, {}}, Measured{kSmall, 0, {}}};
  const DisplayPointer display(XOpenDisplay(nullptr));
  if (!display) {
    state.SkipWithError("no X display: `./dev bench` gives this a private one");
    ReportFigures(state, savers, seconds);
    return;
  }
  const int screen = DefaultScreen(display.get());
  if (DisplayWidth(display.get(), screen) < int(kLarge.width) ||
      DisplayHeight(display.get(), screen) < int(kLarge.height)) {
    state.SkipWithError("the screen is smaller than 3840x2160");
    ReportFigures(state, savers, seconds);
    return;
  }
  std::vector<Window> windows;
  for (Measured& saver : savers) {
    windows.push_back(ShownWindow(display.get(), saver.size));
    saver.process = StartSaver(windows.back());
  }
  bool measured = std::all_of(savers.begin(), savers.end(),
                              [](const Measured& saver) { return saver.process != 0; });
  for (auto _ : state) {
    std::this_thread::sleep_for(kSettling);
    const auto start = Clock::now();
    for (int second = 0; measured && second <= seconds; ++second) {
      std::this_thread::sleep_until(start + second * kSampleInterval);
      for (Measured& saver : savers) {
        const auto reading = Read(saver.process);
        if (reading)
          saver.readings.push_back(*reading);
        else
          measured = false;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  for (const Measured& saver : savers) {
    if (saver.process != 0 && !EndSaver(saver.process))
      measured = false;
  }
  for (const Window window : windows)
    XDestroyWindow(display.get(), window);
  XSync(display.get(), False);
  if (!measured) {
    state.SkipWithError("corvenal did not run through the minute as a screensaver");
    for (Measured& saver : savers)
      saver.readings.clear();
  }
  ReportFigures(state, savers, seconds);
}
BENCHMARK(SaverSideBySide)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
