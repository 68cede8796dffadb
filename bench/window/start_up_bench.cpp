// SPDX-License-Identifier: MIT
// Start-up of the windowed program, from nothing to its window shown, and the peak memory of a
// process that has got that far, each against an empty Qt Widgets window measured in the same run.
// Every measurement is a fresh process, this program started again in one of its two child roles,
// on Qt's offscreen platform: start-up includes loading Qt, as it does for a user.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/figures.h"
#include "volutrix/platform/window/qt_toolkit.h"
#include "volutrix/window/form1.h"

namespace {

constexpr int kExposeWaitMilliseconds = 10000;
constexpr double kKilobytesPerMegabyte = 1024;

struct Measurement {
  double seconds = 0;
  double peakMegabytes = 0;
};

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool WaitUntilShown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible())
      return QTest::qWaitForWindowExposed(widget, kExposeWaitMilliseconds);
  }
  return false;
}

void EmptyWindow(int& argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.show();
  if (!WaitUntilShown())
    std::_Exit(1);
}

void Brisan(int& argc, char** argv) {
  volutrix::platform::QtToolkit toolkit(argc, argv);
  volutrix::window::Form1 form(toolkit);
  toolkit.Show();
  if (!WaitUntilShown())
    std::_Exit(1);
}

constexpr const char* kEmptyRole = "--child=empty-window";
constexpr const char* kBrisanRole = "--child=brisan";
std::string selfPath;

// Starts this program again in `role` and measures it up to its window shown.
Measurement MeasureInChild(const char* role) {
  int report[2];
  if (::pipe(report) != 0)
    std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  std::string path = selfPath;
  std::string roleText = role;
  char* argv[] = {path.data(), roleText.data(), nullptr};
  const std::int64_t start = Now();
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ) != 0)
    std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(report[1]);
  std::int64_t shown = 0;
  const bool reported = ::read(report[0], &shown, sizeof shown) == sizeof shown;
  ::close(report[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::abort();
  return {static_cast<double>(shown - start) * 1e-9,
          static_cast<double>(usage.ru_maxrss) / kKilobytesPerMegabyte};
}

// The child's whole life: up to the window shown, the moment reported, and out without tearing
// Qt down, since only the way up is measured.
template <class Program>
int RunChild(Program program, int& argc, char** argv) {
  program(argc, argv);
  const std::int64_t shown = Now();
  if (::write(STDOUT_FILENO, &shown, sizeof shown) != sizeof shown)
    std::_Exit(1);
  std::_Exit(0);
}

void BM_StartUpAgainstEmptyWindow(benchmark::State& state) {
  double brisanSeconds = 0, emptySeconds = 0, brisanPeak = 0, emptyPeak = 0;
  for (auto _ : state) {
    const Measurement empty = MeasureInChild(kEmptyRole);
    const Measurement brisan = MeasureInChild(kBrisanRole);
    emptySeconds += empty.seconds;
    brisanSeconds += brisan.seconds;
    emptyPeak = std::max(emptyPeak, empty.peakMegabytes);
    brisanPeak = std::max(brisanPeak, brisan.peakMegabytes);
    state.SetIterationTime(brisan.seconds);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["brisan_ms"] = brisanSeconds / runs * 1e3;
  state.counters["empty_ms"] = emptySeconds / runs * 1e3;
  state.counters["time_ratio"] = brisanSeconds / emptySeconds;
  volutrix::bench::ReportFigure("brisan's start-up time / an empty Qt window's",
                                brisanSeconds / emptySeconds, volutrix::bench::Bound::AtMost, 1.5);
  state.counters["brisan_peak_MB"] = brisanPeak;
  state.counters["empty_peak_MB"] = emptyPeak;
  state.counters["peak_above_MB"] = brisanPeak - emptyPeak;
  volutrix::bench::ReportFigure("brisan's peak memory above an empty Qt window's, MB",
                                brisanPeak - emptyPeak, volutrix::bench::Bound::AtMost, 20);
}
BENCHMARK(BM_StartUpAgainstEmptyWindow)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 2 && std::strcmp(argv[1], kEmptyRole) == 0)
    return RunChild(EmptyWindow, argc, argv);
  if (argc == 2 && std::strcmp(argv[1], kBrisanRole) == 0)
    return RunChild(Brisan, argc, argv);
  selfPath = "/proc/self/exe";
  char resolved[4096] = {};
  if (::readlink("/proc/self/exe", resolved, sizeof resolved - 1) > 0)
    selfPath = resolved;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
