// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fake_console_port.h"

namespace volutrix {
namespace {

using Clock = std::chrono::steady_clock;
using testing::FakePort;
using testing::FakeSound;
using testing::FakeTime;
using testing::ScriptedEvent;
using What = ScriptedEvent::What;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A moment this long after the test began.
Clock::time_point At(Clock::duration after) {
  return Clock::time_point{} + after;
}

// Lets time pass as drawing does.
void Spend(Clock::duration time) {
  FakeTime::now += time;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(FakeTime::now - start).count();
}

class ConsoleMachineTest : public ::testing::Test {
 protected:
  // A machine on a fake port that serves `script`, its graphics mode set, at the test's start.
  void Start(std::vector<ScriptedEvent> script = {}, bool withSound = false, bool sharp = false) {
    FakeTime::now = At(Clock::duration::zero());
    auto port =
        std::make_unique<FakePort>(record_, std::move(script), withSound ? &sound_ : nullptr);
    port_ = port.get();
    machine_ = std::make_unique<ConsoleMachine>(std::move(port), sharp, &FakeTime::Now);
    machine_->SetGraphicsMode();
  }
  std::size_t Presents() const { return record_.presents.size(); }
  const CanvasChange& LastPresent() const { return record_.presents.back().change; }
  // Runs `operation` and gives the status it ends the program with, or none.
  static std::optional<int> EndStatusOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return std::nullopt;
  }

  FakePort::Record record_;
  FakeSound sound_;
  FakePort* port_ = nullptr;
  std::unique_ptr<ConsoleMachine> machine_;
};

struct WaitCase {
  const char* name;
  std::vector<ScriptedEvent> script;
  void (*wait)(ConsoleServices&);
  double seconds;    // how long it waits
  std::string left;  // what the key poll reads after it
  friend void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.name; }
};

class ConsoleMachineWait : public ConsoleMachineTest,
                           public ::testing::WithParamInterface<WaitCase> {};

// Every wait ends at its deadline, and the pauses also at a key press after the call; the key
// that ends one stays pending, and a key already pending when it is called does not end it.
TEST_P(ConsoleMachineWait, EndsAtItsDeadlineOrAPressAfterTheCall) {
  const auto& row = GetParam();
  Start(row.script);
  const auto start = FakeTime::now;
  row.wait(*machine_);
  EXPECT_DOUBLE_EQ(SecondsSince(start), row.seconds);
  EXPECT_EQ(machine_->PollKey(), row.left);
}

constexpr double kDay = 86400;

INSTANTIATE_TEST_SUITE_P(
    ConsoleMachine, ConsoleMachineWait,
    ::testing::Values(
        WaitCase{"PauseRunsItsTimeThroughAKeyPendingBeforeIt",
                 {{At(milliseconds(0)), What::Key, "b"}},
                 [](ConsoleServices& s) { s.PauseSeconds(1); },
                 1,
                 "b"},
        WaitCase{"PauseEndsAtAPress",
                 {{At(milliseconds(200)), What::Key, "\r"}},
                 [](ConsoleServices& s) { s.PauseSeconds(3); },
                 0.2,
                 "\r"},
        WaitCase{"PauseOfZeroWaitsForAPressOnly",
                 {{At(seconds(1000)), What::Key, " "}},
                 [](ConsoleServices& s) { s.PauseSeconds(0); },
                 1000,
                 " "},
        WaitCase{"AModifierEndsAPauseLeavingNoKey",
                 {{At(milliseconds(300)), What::Press}},
                 [](ConsoleServices& s) { s.PauseSeconds(0); },
                 0.3,
                 ""},
        WaitCase{"NegativePauseReturnsAtOnce",
                 {{At(milliseconds(0)), What::Key, "x"}},
                 [](ConsoleServices& s) { s.PauseSeconds(-1); },
                 0,
                 "x"},
        WaitCase{"WaitRunsItsTimeThroughAPress",
                 {{At(milliseconds(50)), What::Key, "\r"}},
                 [](ConsoleServices& s) { s.WaitSeconds(0.3); },
                 0.3,
                 "\r"},
        WaitCase{
            "NegativeWaitReturnsAtOnce", {}, [](ConsoleServices& s) { s.WaitSeconds(-2); }, 0, ""},
        WaitCase{"NotANumberReturnsAtOnce",
                 {},
                 [](ConsoleServices& s) { s.WaitSeconds(std::nan("")); },
                 0,
                 ""},
        WaitCase{
            "AHugeWaitLastsADay", {}, [](ConsoleServices& s) { s.WaitSeconds(1e300); }, kDay, ""},
        WaitCase{"AnEndlessWaitLastsADay",
                 {},
                 [](ConsoleServices& s) { s.WaitSeconds(std::numeric_limits<double>::infinity()); },
                 kDay,
                 ""},
        // Eight whole notes at tempo 120.
        WaitCase{"ATuneInSilenceKeepsItsTime",
                 {{At(milliseconds(100)), What::Key, "a"}},
                 [](ConsoleServices& s) { s.PlayTune("l1cdefgabc"); },
                 16,
                 "a"},
        WaitCase{"AnEmptyTuneTakesNoTime", {}, [](ConsoleServices& s) { s.PlayTune(""); }, 0, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// However long a wait, it looks at the output at least twice a second, robust against a lost
// wake-up.
TEST_F(ConsoleMachineTest, AWaitForAPressWakesAtLeastTwiceASecond) {
  Start({{At(seconds(30)), What::Press}});
  machine_->PauseSeconds(0);
  EXPECT_GT(record_.longestTimeout, 0);
  EXPECT_LE(record_.longestTimeout, 500);
}

TEST_F(ConsoleMachineTest, ATuneSoundsThenPlaysOutBeforeItsTimeIsOver) {
  Start({}, true);
  const auto start = FakeTime::now;
  machine_->PlayTune("l4cde");  // three quarter notes at tempo 120
  EXPECT_DOUBLE_EQ(SecondsSince(start),
                   1.5 + std::chrono::duration<double>(FakeSound::kPlayingOut).count());
  EXPECT_EQ(sound_.started, std::vector<std::size_t>{3});
  EXPECT_EQ(sound_.rests, 1);
}

TEST_F(ConsoleMachineTest, KeysComeOutOldestFirst) {
  Start({{At(milliseconds(0)), What::Key, "x"},
         {At(milliseconds(0)), What::Press},
         {At(milliseconds(0)), What::Key, "\r"}});
  Spend(milliseconds(2));
  EXPECT_EQ(machine_->PollKey(), "x");
  EXPECT_EQ(machine_->PollKey(), "\r");
  EXPECT_EQ(machine_->PollKey(), "");
}

// Between its full looks at the output, once a millisecond, a key poll still takes what the port
// holds already.
TEST_F(ConsoleMachineTest, AKeyPollTakesWhatThePortHoldsAtOnce) {
  Start({{At(std::chrono::microseconds(300)), What::Key, "k"}});
  EXPECT_EQ(machine_->PollKey(), "");
  Spend(std::chrono::microseconds(300));
  EXPECT_EQ(machine_->PollKey(), "k");
}

struct EndCase {
  const char* name;
  void (*operation)(ConsoleServices&);
  friend void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }
};

class ConsoleMachineEnd : public ConsoleMachineTest,
                          public ::testing::WithParamInterface<EndCase> {};

// A close request (the close button, a signal, the output gone) ends whatever runs, at once, with
// status 0, and the output is given back.
TEST_P(ConsoleMachineEnd, AtACloseRequestWithStatusZero) {
  Start({{At(milliseconds(100)), What::Close}});
  const auto start = FakeTime::now;
  const auto status = EndStatusOf([&] {
    GetParam().operation(*machine_);
    FAIL() << "it outlived the close request";
  });
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(SecondsSince(start), 0.1);
  EXPECT_TRUE(record_.released);
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleMachine, ConsoleMachineEnd,
    ::testing::Values(EndCase{"WaitForAKey", [](ConsoleServices& s) { s.PauseSeconds(0); }},
                      EndCase{"Pause", [](ConsoleServices& s) { s.PauseSeconds(5); }},
                      EndCase{"Wait", [](ConsoleServices& s) { s.WaitSeconds(5); }},
                      EndCase{"Tune", [](ConsoleServices& s) { s.PlayTune("l1cdefgabc"); }},
                      EndCase{"KeyPollsWhileDrawing",
                              [](ConsoleServices& s) {
                                for (;;) {
                                  s.DrawLine(0, 0, 10, 10, 3);
                                  s.PollKey();
                                  Spend(milliseconds(1));
                                }
                              }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ConsoleMachineTest, EndProgramEndsWithStatusZeroAndGivesTheOutputBack) {
  Start();
  EXPECT_EQ(EndStatusOf([&] { machine_->EndProgram(); }), 0);
  EXPECT_TRUE(record_.released);
}

TEST_F(ConsoleMachineTest, SetGraphicsModeShowsTheOutputWhole) {
  Start();
  EXPECT_TRUE(record_.shown);
  ASSERT_EQ(Presents(), 1u);
  EXPECT_TRUE(LastPresent().whole);
}

// What has been drawn is on the screen before every wait, and only what changed is presented.
TEST_F(ConsoleMachineTest, EveryWaitPresentsWhatChangedFirst) {
  Start();
  machine_->DrawLine(10, 20, 30, 20, 12);
  machine_->PauseSeconds(-1);
  ASSERT_EQ(Presents(), 2u);
  EXPECT_FALSE(LastPresent().whole);
  EXPECT_EQ(LastPresent().box, (raster::PixelBox{10, 20, 30, 20}));
  machine_->WaitSeconds(0.1);
  EXPECT_EQ(Presents(), 2u) << "nothing changed";
  machine_->PrintLine("x");
  machine_->PlayTune("");
  EXPECT_EQ(Presents(), 3u);
}

// While drawing, the picture is presented at most once a refresh, and at least that often.
TEST_F(ConsoleMachineTest, DrawingIsPresentedOnceARefresh) {
  Start();
  machine_->SetLogicalWindow();
  const auto before = Presents();
  for (int step = 0; step < 100; ++step) {
    machine_->DrawLine(0, 0, float(step), 100, 10);
    machine_->PollKey();
    Spend(milliseconds(1));
  }
  const auto refreshes = milliseconds(100) / FakePort::kRefresh;
  EXPECT_GE(Presents() - before, std::size_t(refreshes) - 1);
  EXPECT_LE(Presents() - before, std::size_t(refreshes) + 1);
}

struct PictureTimeCase {
  const char* name;
  milliseconds drawing;
  std::size_t presents;  // at least, from the clearing to the end of the wait after the picture
  friend void PrintTo(const PictureTimeCase& row, std::ostream* out) { *out << row.name; }
};

class ConsoleMachinePicture : public ConsoleMachineTest,
                              public ::testing::WithParamInterface<PictureTimeCase> {};

// A cleared screen's present is put off by a refresh: a picture that follows within it is
// presented once, complete; a longer one shows the cleared screen and its progress. The clearing
// comes long after the last present, as after the pause between pictures.
TEST_P(ConsoleMachinePicture, ClearedScreenShownOnlyWhenThePictureTakesLonger) {
  const auto& row = GetParam();
  Start();
  machine_->SetLogicalWindow();
  machine_->DrawLine(-100, 0, 100, 0, 14);
  machine_->PauseSeconds(1);
  const auto before = Presents();
  machine_->ClearScreen();
  const auto start = FakeTime::now;
  for (int segment = 0; segment < 20 || FakeTime::now - start < row.drawing; ++segment) {
    machine_->DrawLine(0, 0, float(segment % 300), 100, 12);
    machine_->PollKey();
    Spend(std::chrono::microseconds(250));
  }
  machine_->PlayTune("");
  if (row.drawing < FakePort::kRefresh) {
    EXPECT_EQ(Presents() - before, 1u);
  } else {
    EXPECT_GE(Presents() - before, row.presents);
  }
}

INSTANTIATE_TEST_SUITE_P(ConsoleMachine, ConsoleMachinePicture,
                         ::testing::Values(PictureTimeCase{"WithinARefresh", milliseconds(0), 1},
                                           PictureTimeCase{"OverManyRefreshes", milliseconds(150),
                                                           8}),
                         [](const auto& row) { return std::string(row.param.name); });

// Put off only once between presents: a flood of cleared screens, each drawn within a refresh of
// the one before, is still shown.
TEST_F(ConsoleMachineTest, AFloodOfNewPicturesIsStillShown) {
  Start();
  const auto before = Presents();
  for (int picture = 0; picture < 100; ++picture) {
    machine_->ClearScreen();
    machine_->DrawLine(0, 0, float(picture), 100, 12);
    machine_->PollKey();
    Spend(milliseconds(2));
  }
  // Each clearing that follows a present puts the next one off by a refresh.
  EXPECT_GE(Presents() - before, std::size_t(milliseconds(200) / (2 * FakePort::kRefresh)));
}

// A cleared screen changes only what was painted since the last clearing: the present after it
// covers the old picture and the new one, not the whole screen.
TEST_F(ConsoleMachineTest, AClearingPresentsWhatTheOldPictureCovered) {
  Start();
  machine_->DrawLine(10, 10, 100, 50, 12);
  machine_->PauseSeconds(-1);
  machine_->ClearScreen();
  machine_->DrawLine(200, 100, 300, 120, 12);
  machine_->PauseSeconds(-1);
  EXPECT_EQ(LastPresent().box, (raster::PixelBox{10, 10, 300, 120}));
}

// When the output must show all of the picture again (uncovered, resized), it does at once, even
// when nothing was drawn since.
TEST_F(ConsoleMachineTest, TheOutputIsShownAgainWholeAtOnce) {
  Start({{At(milliseconds(10)), What::ShowAgain}, {At(seconds(2)), What::Press}});
  machine_->PauseSeconds(0);
  ASSERT_EQ(Presents(), 2u);
  EXPECT_TRUE(LastPresent().whole);
  EXPECT_EQ(record_.presents.back().at, At(milliseconds(10)));
}

// The sharp picture is drawn at the output's size, and anew, whole, when that size changes.
TEST_F(ConsoleMachineTest, TheSharpPictureFollowsTheOutputsSize) {
  Start({}, false, true);
  machine_->SetLogicalWindow();
  machine_->DrawLine(-320, 0, 320, 0, 14);
  machine_->PauseSeconds(-1);
  ASSERT_TRUE(record_.presents.back().sharp);
  EXPECT_TRUE(LastPresent().cleared) << "the logical window clears the sharp picture";
  EXPECT_EQ(LastPresent().box.right, port_->size.width - 1) << "the line reaches the edge";
  port_->size = {1920, 1080};
  machine_->DrawLine(0, -100, 0, 100, 14);
  machine_->PauseSeconds(-1);
  EXPECT_TRUE(LastPresent().whole);
}

TEST_F(ConsoleMachineTest, ClockCountsSecondsSinceMidnight) {
  Start();
  const double now = machine_->ClockSeconds();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, kDay);
}

}  // namespace
}  // namespace volutrix
