// SPDX-License-Identifier: MIT
// The start watch in a child process of its own: each case ends that process, one way or another.
#include "volutrix/platform/process/start_watch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>

namespace volutrix {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kLimit{2000};
// Far beyond every bound below: the child's main thread is stuck.
constexpr milliseconds kStuck{60000};
// How long after its cue the child may take to end, on a loaded machine.
constexpr milliseconds kReaction{1500};
// What the child's main thread ends with when nothing ends it first.
constexpr int kOwnStatus = 7;

// What the child's signal callback ends it with, once its window is up.
constexpr int kPassedOnStatus = 9;

enum class Child {
  StuckBeforeWindow,
  StuckWithStandardErrorHeldBack,
  SignalBeforeWindow,
  StuckAfterWindow,
  PassesSignalsOn,
  EndsByItself
};

struct Outcome {
  int status = -1;
  std::string stderrText;
  milliseconds took{0};
};

// Runs the child's script in a fork with its standard error in a pipe.
Outcome RunChild(Child script) {
  int errors[2];
  if (::pipe(errors) != 0)
    return {};
  const auto started = steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    {
      StartWatch watch("watched", kLimit, [] { return std::string(); });
      if (script == Child::StuckWithStandardErrorHeldBack) {
        const int sink = ::open("/dev/null", O_WRONLY);
        ::dup2(sink, STDERR_FILENO);
        ::close(sink);
      }
      if (script == Child::SignalBeforeWindow)
        ::kill(::getpid(), SIGTERM);
      if (script == Child::PassesSignalsOn)
        watch.PassSignalsOn([] { ::_exit(kPassedOnStatus); });
      if (script == Child::StuckAfterWindow || script == Child::PassesSignalsOn) {
        watch.WindowUp();
        ::kill(::getpid(), SIGTERM);
      }
      if (script != Child::EndsByItself)
        std::this_thread::sleep_for(kStuck);
    }
    ::_exit(kOwnStatus);
  }
  ::close(errors[1]);
  Outcome outcome;
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - started);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  char buffer[256];
  for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;)
    outcome.stderrText.append(buffer, static_cast<std::size_t>(got));
  ::close(errors[0]);
  return outcome;
}

struct WatchCase {
  const char* name;
  Child script;
  int status;
  const char* line;
  milliseconds atLeast, atMost;
  friend void PrintTo(const WatchCase& row, std::ostream* os) { *os << row.name; }
};

class StartWatchEnds : public ::testing::TestWithParam<WatchCase> {};

TEST_P(StartWatchEnds, TheProgramWithItsStatusAndLine) {
  const WatchCase& row = GetParam();
  const Outcome outcome = RunChild(row.script);
  EXPECT_EQ(outcome.status, row.status);
  EXPECT_EQ(outcome.stderrText, row.line);
  EXPECT_GE(outcome.took, row.atLeast);
  EXPECT_LE(outcome.took, row.atMost);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartWatchEnds,
    ::testing::Values(
        WatchCase{"WindowNeverUp", Child::StuckBeforeWindow, 1,
                  "watched: the window did not come up within 2 seconds: the desktop does not "
                  "answer\n",
                  kLimit, kLimit + kReaction},
        // The line reaches the standard error the program started with.
        WatchCase{"WindowNeverUpWhileStandardErrorIsHeldBack",
                  Child::StuckWithStandardErrorHeldBack, 1,
                  "watched: the window did not come up within 2 seconds: the desktop does not "
                  "answer\n",
                  kLimit, kLimit + kReaction},
        WatchCase{"SignalBeforeTheWindow", Child::SignalBeforeWindow, 1,
                  "watched: ended by SIGTERM before the window came up\n", milliseconds{0},
                  kReaction},
        // The program's own handler would end it; its main thread is stuck, so the watch does.
        WatchCase{"SignalToAStuckProgram", Child::StuckAfterWindow, 0, "", StartWatch::kGrace,
                  StartWatch::kGrace + kReaction},
        WatchCase{"SignalPassedOnOnceTheWindowIsUp", Child::PassesSignalsOn, kPassedOnStatus, "",
                  milliseconds{0}, kReaction},
        WatchCase{"ProgramEndsByItself", Child::EndsByItself, kOwnStatus, "", milliseconds{0},
                  kReaction}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix
