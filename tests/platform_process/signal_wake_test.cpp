// SPDX-License-Identifier: MIT
// The signal wake in this test's own process, over SIGUSR1 and SIGUSR2: both are ignored around
// each case, so that a signal the case does not catch ends nothing.
#include "volutrix/platform/process/signal_wake.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace volutrix {
namespace {

using std::chrono::milliseconds;

// Far beyond what a wake-up takes on a loaded machine.
constexpr milliseconds kPatience{5000};

bool Readable(int descriptor, milliseconds within = milliseconds{0}) {
  pollfd ready{descriptor, POLLIN, 0};
  int count = 0;
  // A signal that this thread itself handles ends a poll early, restarted calls or not.
  do {
    count = ::poll(&ready, 1, static_cast<int>(within.count()));
  } while (count < 0 && errno == EINTR);
  return count == 1 && (ready.revents & POLLIN) != 0;
}

std::atomic<int> gOwnHandlerRuns{0};
extern "C" void CountOwnHandlerRun(int) {
  ++gOwnHandlerRuns;
}

class SignalWakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const int signal : {SIGUSR1, SIGUSR2})
      SetAction(signal, SIG_IGN, &before_[signal == SIGUSR1 ? 0 : 1]);
    gOwnHandlerRuns = 0;
  }
  void TearDown() override {
    sigaction(SIGUSR1, &before_[0], nullptr);
    sigaction(SIGUSR2, &before_[1], nullptr);
  }
  static void SetAction(int signal, void (*handler)(int), struct sigaction* before = nullptr) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, before);
  }
  static void (*HandlerOf(int signal))(int) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
  }

 private:
  struct sigaction before_[2]{};
};

struct HearingCase {
  const char* name;
  SignalSet caught;
  std::vector<int> raised;
  SignalSet taken;
  friend void PrintTo(const HearingCase& row, std::ostream* os) { *os << row.name; }
};

class SignalWakeHears : public SignalWakeTest, public ::testing::WithParamInterface<HearingCase> {};

TEST_P(SignalWakeHears, TheSignalsItCatches) {
  const HearingCase& row = GetParam();
  SignalWake wake(row.caught);
  ASSERT_TRUE(wake.Catching());
  for (const int signal : row.raised)
    ::raise(signal);
  EXPECT_EQ(Readable(wake.Descriptor()), !row.taken.Empty());
  EXPECT_EQ(wake.Take(), row.taken);
  EXPECT_FALSE(Readable(wake.Descriptor()));
  EXPECT_TRUE(wake.Take().Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalWakeHears,
    ::testing::Values(HearingCase{"One", {SIGUSR1}, {SIGUSR1}, {SIGUSR1}},
                      HearingCase{"OneOfTwo", {SIGUSR1, SIGUSR2}, {SIGUSR2}, {SIGUSR2}},
                      HearingCase{"TwoAndOneAgain",
                                  {SIGUSR1, SIGUSR2},
                                  {SIGUSR2, SIGUSR1, SIGUSR2},
                                  {SIGUSR1, SIGUSR2}},
                      HearingCase{"NotAnotherSignal", {SIGUSR1}, {SIGUSR2}, {}},
                      HearingCase{"NothingYet", {SIGUSR1}, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SignalWakeTest, ASignalToTheProcessWakesAPollInAnotherThread) {
  SignalWake wake({SIGUSR1});
  auto woken =
      std::async(std::launch::async, [&wake] { return Readable(wake.Descriptor(), kPatience); });
  // The poll has begun, or begins with the byte already there: either way it returns at once.
  std::this_thread::sleep_for(milliseconds{50});
  ::kill(::getpid(), SIGUSR1);
  ASSERT_EQ(woken.wait_for(kPatience), std::future_status::ready);
  EXPECT_TRUE(woken.get());
  EXPECT_EQ(wake.Take(), SignalSet{SIGUSR1});
}

// Far more signals than the pipe holds bytes: the handler must never wait for a reader.
TEST_F(SignalWakeTest, AFloodNeitherBlocksTheHandlerNorOutlastsOneTake) {
  constexpr int kFlood = 200000;
  SignalWake wake({SIGUSR1});
  for (int i = 0; i < kFlood; ++i)
    ::raise(SIGUSR1);
  EXPECT_EQ(wake.Take(), SignalSet{SIGUSR1});
  EXPECT_FALSE(Readable(wake.Descriptor()));
}

TEST_F(SignalWakeTest, TheHandlerLeavesErrnoAsItWas) {
  SignalWake wake({SIGUSR1});
  // First while the pipe takes the bytes, then once it is full and each write fails with EAGAIN.
  for (int i = 0; i < 100000; ++i) {
    errno = EDOM;
    ::raise(SIGUSR1);
    ASSERT_EQ(errno, EDOM) << "after signal " << i;
  }
}

TEST_F(SignalWakeTest, WhatItReplacedComesBackWhenItGoes) {
  SetAction(SIGUSR1, CountOwnHandlerRun);
  {
    SignalWake wake({SIGUSR1});
    ::raise(SIGUSR1);
    EXPECT_EQ(gOwnHandlerRuns, 0);
    EXPECT_EQ(wake.Take(), SignalSet{SIGUSR1});
  }
  EXPECT_EQ(HandlerOf(SIGUSR1), CountOwnHandlerRun);
  ::raise(SIGUSR1);
  EXPECT_EQ(gOwnHandlerRuns, 1);
}

// The order in which two nested wakes of one signal go: the other one hears on, and the action
// from before both comes back with the last.
class NestedSignalWakes : public SignalWakeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NestedSignalWakes, BothHearAndTheLastGivesTheActionBack) {
  const bool innerGoesFirst = GetParam();
  auto outer = std::make_unique<SignalWake>(SignalSet{SIGUSR1});
  auto inner = std::make_unique<SignalWake>(SignalSet{SIGUSR1, SIGUSR2});
  ::raise(SIGUSR1);
  EXPECT_EQ(outer->Take(), SignalSet{SIGUSR1});
  EXPECT_EQ(inner->Take(), SignalSet{SIGUSR1});

  std::unique_ptr<SignalWake>& first = innerGoesFirst ? inner : outer;
  std::unique_ptr<SignalWake>& last = innerGoesFirst ? outer : inner;
  first.reset();
  ::raise(SIGUSR1);
  EXPECT_TRUE(Readable(last->Descriptor()));
  EXPECT_EQ(last->Take(), SignalSet{SIGUSR1});
  // SIGUSR2 had the inner wake alone.
  EXPECT_EQ(HandlerOf(SIGUSR2) == SIG_IGN, innerGoesFirst);
  last.reset();
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGUSR2), SIG_IGN);
}

INSTANTIATE_TEST_SUITE_P(Orders, NestedSignalWakes, ::testing::Bool(), [](const auto& order) {
  return std::string(order.param ? "InnerGoesFirst" : "OuterGoesFirst");
});

TEST_F(SignalWakeTest, AnActionSetWhileItLivesStaysAfterIt) {
  {
    SignalWake wake({SIGUSR1});
    SetAction(SIGUSR1, CountOwnHandlerRun);
  }
  EXPECT_EQ(HandlerOf(SIGUSR1), CountOwnHandlerRun);
}

TEST_F(SignalWakeTest, OneWakeTooManyCatchesNothingAndLeavesTheOthersHearing) {
  std::vector<std::unique_ptr<SignalWake>> wakes;
  wakes.reserve(SignalWake::kMostAtOnce);
  for (int i = 0; i < SignalWake::kMostAtOnce; ++i)
    wakes.push_back(std::make_unique<SignalWake>(SignalSet{SIGUSR1}));
  SetAction(SIGUSR2, CountOwnHandlerRun);
  const SignalWake extra({SIGUSR2});
  EXPECT_FALSE(extra.Catching());
  EXPECT_EQ(extra.Descriptor(), -1);
  ::raise(SIGUSR2);
  EXPECT_EQ(gOwnHandlerRuns, 1);
  ::raise(SIGUSR1);
  for (const auto& wake : wakes) {
    ASSERT_TRUE(wake->Catching());
    EXPECT_EQ(wake->Take(), SignalSet{SIGUSR1});
  }
}

}  // namespace
}  // namespace volutrix
