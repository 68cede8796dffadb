// SPDX-License-Identifier: MIT
#include "volutrix/console/console_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/fake_console_services.h"
#include "support/recording_line_sink.h"
#include "support/recording_surface.h"
#include "support/scripted_random.h"
#include "support/uniform_random.h"
#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/geometry/plan_settings.h"

namespace volutrix {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FakeConsoleServices;
using testing::InjectedRandom;
using testing::RecordingLineSink;
using testing::RecordingSurface;
using testing::ScriptedRandom;
using testing::UniformRandom;

constexpr std::uint32_t kSeed = 20261223;
const std::string kEnter = "\r";
const std::string kModifierAlone;
const float kPi = ConsolePi();
// The fake's jingle takes 0.05 s, and the title screen's first look for a key, half a second
// later, takes one poll.
constexpr double kTitleEnds = 0.55 + FakeConsoleServices::kPollSeconds;

// The same pictures the program draws from the same random draws, drawn by the geometry alone.
class ReferencePictures {
 public:
  ReferencePictures() : random_(kSeed) {}

  // Plans the next picture and draws it up to, not including, its first converged step.
  std::size_t SegmentsUntilComplete() {
    PlanOnly();
    surface_.segments.clear();
    drawing_ = StartDrawing(plan_, 0.6f, surface_);
    return DrawUntilConverged();
  }

  // Plans the next picture and gives the number of steps drawn whole before its first converged
  // step.
  std::size_t StepsUntilComplete() {
    PlanOnly();
    drawing_ = StartDrawing(plan_, 0.6f, surface_);
    std::size_t steps = 0;
    for (; !MeasureStep(drawing_); ++steps)
      CommitStep(drawing_);
    return steps;
  }

  // Plans the next picture, as one that is abandoned before its end, and gives its arm count.
  std::size_t PlanOnly() {
    plan_ = PlanFractalSpiral(ConsolePlanSettings(kPi), random_);
    return plan_.armColours.size();
  }

  // Draws the converged step all the same and goes on to the next converged step.
  std::size_t SegmentsAfterCommittingTheConvergedStep() {
    surface_.segments.clear();
    CommitStep(drawing_);
    return DrawUntilConverged() + plan_.armColours.size();
  }

 private:
  std::size_t DrawUntilConverged() {
    const std::size_t before = surface_.segments.size();
    while (!MeasureStep(drawing_))
      CommitStep(drawing_);
    return surface_.segments.size() - before;
  }

  UniformRandom random_;
  FractalSpiralPlan<ConsoleEdition> plan_;
  RecordingSurface<ConsoleEdition> surface_;
  FractalSpiralDrawing<ConsoleEdition> drawing_;
};

std::string Lines(std::size_t count) {
  return "DrawLine x" + std::to_string(count);
}

class ConsoleProgramTest : public ::testing::Test {
 protected:
  // Every run begins with a key that ends the title screen at its first look for one, half a
  // second after its jingle: the first picture then starts at kTitleEnds.
  ConsoleProgramTest() : random_(UniformRandom(kSeed)) { services_.PressAt(0, "t"); }

  // Runs the program to its end and gives its exit status.
  int Run() {
    try {
      RunConsoleProgram(services_, TextsOf<ConsoleLanguage::English>(),
                        ConsoleStart::WithTitleScreen, {}, random_);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }

  // What the program asked for after the start-up, which ends in setting the logical window.
  std::vector<std::string> PictureCalls() const {
    auto calls = services_.Calls();
    const auto window = std::find(calls.begin(), calls.end(), "SetLogicalWindow");
    calls.erase(calls.begin(), window == calls.end() ? window : window + 1);
    return calls;
  }

  InjectedRandom<UniformRandom> random_;
  FakeConsoleServices services_;
  ReferencePictures reference_;
};

// Of two keys typed during the title screen, the first ends it and the second reaches the first
// step of the first picture: a SPACE there ends the program before anything is drawn.
TEST_F(ConsoleProgramTest, StartsUpInOrderAndASpaceTypedDuringTheTitleEndsIt) {
  services_.SetClock(1234.5);
  services_.PressAt(0, " ");
  EXPECT_EQ(Run(), 0);
  const auto calls = services_.Calls();
  ASSERT_GT(calls.size(), 7u);
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              ElementsAreArray({"ClockSeconds", "SetGraphicsMode",
                                "SetColour 11"}));  // the title screen follows the mode
  EXPECT_THAT(random_.seeds(), ElementsAre(1234500u));
  EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
              ElementsAreArray({"ClearScreen", "SetLogicalWindow", "ClearScreen", "EndProgram"}));
  EXPECT_EQ(services_.pendingKeys(), 0u);
}

struct UninterruptedCase {
  const char* name;
  std::vector<std::pair<double, std::string>> presses;
  friend void PrintTo(const UninterruptedCase& row, std::ostream* out) { *out << row.name; }
};

class KeysThatLeaveAPictureAlone : public ConsoleProgramTest,
                                   public ::testing::WithParamInterface<UninterruptedCase> {};

// With waiting off, a picture is drawn up to its converged step, which is not drawn, and stays for
// a second: a second in which a SPACE ends the program at the next picture's first step.
TEST_P(KeysThatLeaveAPictureAlone, PictureIsDrawnToItsEndThenPausesOneSecond) {
  for (const auto& [at, text] : GetParam().presses)
    services_.PressAt(at, text);
  services_.PressDuringPause(1, " ");
  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> expected = {"ClearScreen",
                                             Lines(reference_.SegmentsUntilComplete()),
                                             "PauseSeconds 1", "ClearScreen", "EndProgram"};
  EXPECT_THAT(PictureCalls(), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleProgram, KeysThatLeaveAPictureAlone,
    ::testing::Values(UninterruptedCase{"NoKey", {}},
                      UninterruptedCase{
                          "TwoEnters",
                          {{kTitleEnds + 0.0025, kEnter}, {kTitleEnds + 0.0045, kEnter}}},
                      UninterruptedCase{"ModifierAlone", {{kTitleEnds + 0.0025, kModifierAlone}}}),
    [](const auto& row) { return std::string(row.param.name); });

struct PauseCase {
  const char* name;
  std::string key;
  std::vector<std::string> after;  // the calls after the first picture's pause
  friend void PrintTo(const PauseCase& row, std::ostream* out) { *out << row.name; }
};

class KeyDuringTheOneSecondPause : public ConsoleProgramTest,
                                   public ::testing::WithParamInterface<PauseCase> {};

// The key stays pending and the next picture's first step reads it: in the tails, "DrawLine"
// stands for a whole picture, and a later pause or wait gets a SPACE.
TEST_P(KeyDuringTheOneSecondPause, IsReadByTheNextPicturesFirstStep) {
  services_.PressDuringPause(1, GetParam().key);
  services_.PressDuringPause(2, " ");
  EXPECT_EQ(Run(), 0);
  auto calls = PictureCalls();
  const auto pause = std::find(calls.begin(), calls.end(), "PauseSeconds 1");
  ASSERT_NE(pause, calls.end());
  std::vector<std::string> after(pause + 1, calls.end());
  for (auto& call : after) {
    if (call.starts_with("DrawLine"))
      call = "DrawLine";
  }
  EXPECT_THAT(after, ElementsAreArray(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleProgram, KeyDuringTheOneSecondPause,
    ::testing::Values(PauseCase{"SpaceEnds", " ", {"ClearScreen", "EndProgram"}},
                      PauseCase{"OtherKeyAbandonsBeforeAnythingIsDrawn",
                                "x",
                                {"ClearScreen", "ClearScreen", "DrawLine", "PauseSeconds 1",
                                 "ClearScreen", "EndProgram"}},
                      PauseCase{"EnterSwitchesWaitingOnAndThePictureIsDrawn",
                                kEnter,
                                {"ClearScreen", "DrawLine", "PlayTune o4l42a", "PauseSeconds 0",
                                 "EndProgram"}}),
    [](const auto& row) { return std::string(row.param.name); });

struct WaitCase {
  const char* name;
  std::string key;
  std::vector<std::string> after;  // the calls after the first wait; "K": the converged step on
  friend void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.name; }
};

class KeyEndingTheWaitAfterACompletePicture : public ConsoleProgramTest,
                                              public ::testing::WithParamInterface<WaitCase> {};

// An ENTER before the first step switches waiting on without interrupting the picture; at its end
// the tone sounds once and the program waits for a key, which the same step's poll then reads.
TEST_P(KeyEndingTheWaitAfterACompletePicture, DecidesWhatFollows) {
  services_.PressAt(kTitleEnds, kEnter);
  services_.PressDuringPause(1, GetParam().key);
  services_.PressDuringPause(2, " ");
  EXPECT_EQ(Run(), 0);
  const std::size_t complete = reference_.SegmentsUntilComplete();
  const std::size_t convergedOn = reference_.SegmentsAfterCommittingTheConvergedStep();
  std::vector<std::string> expected = {"ClearScreen", Lines(complete), "PlayTune o4l42a",
                                       "PauseSeconds 0"};
  for (const auto& call : GetParam().after)
    expected.push_back(call == "K" ? Lines(convergedOn) : call);
  auto calls = PictureCalls();
  for (std::size_t i = 0; i < calls.size() && i < expected.size(); ++i) {
    if (calls[i].starts_with("DrawLine") && expected[i] == "DrawLine")
      calls[i] = "DrawLine";
  }
  EXPECT_THAT(calls, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleProgram, KeyEndingTheWaitAfterACompletePicture,
    ::testing::Values(WaitCase{"SpaceEnds", " ", {"EndProgram"}},
                      WaitCase{"OtherKeyStartsTheNextPicture",
                               "x",
                               {"ClearScreen", "DrawLine", "PlayTune o4l42a", "PauseSeconds 0",
                                "EndProgram"}},
                      WaitCase{"EnterSwitchesWaitingOffAndDrawsTheConvergedStep",
                               kEnter,
                               {"K", "PauseSeconds 1", "ClearScreen", "EndProgram"}},
                      WaitCase{"ModifierAloneDrawsTheConvergedStepAndWaitsAgain",
                               kModifierAlone,
                               {"K", "PlayTune o4l42a", "PauseSeconds 0", "EndProgram"}}),
    [](const auto& row) { return std::string(row.param.name); });

class KeyTypedWhileTheToneSounds : public ConsoleProgramTest,
                                   public ::testing::WithParamInterface<WaitCase> {};

// A picture is drawn within milliseconds, so a key typed just after the one that started it comes
// during its tone: that key is read at once, as the one that answers the wait, and no press is
// waited for.
TEST_P(KeyTypedWhileTheToneSounds, AnswersTheWaitWithoutAnotherPress) {
  services_.PressAt(kTitleEnds, kEnter);
  services_.PressDuringTune(2, GetParam().key);  // the first tune is the title's jingle
  services_.PressDuringPause(1, " ");
  EXPECT_EQ(Run(), 0);
  const std::size_t complete = reference_.SegmentsUntilComplete();
  std::vector<std::string> expected = {"ClearScreen", Lines(complete), "PlayTune o4l42a"};
  for (const auto& call : GetParam().after)
    expected.push_back(call);
  auto calls = PictureCalls();
  for (auto& call : calls) {
    if (call.starts_with("DrawLine"))
      call = "DrawLine";
  }
  for (auto& call : expected) {
    if (call.starts_with("DrawLine"))
      call = "DrawLine";
  }
  EXPECT_THAT(calls, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleProgram, KeyTypedWhileTheToneSounds,
    ::testing::Values(WaitCase{"SpaceEnds", " ", {"EndProgram"}},
                      // The next picture waits at its end, where the scripted SPACE ends it.
                      WaitCase{"OtherKeyStartsTheNextPicture",
                               "x",
                               {"ClearScreen", "DrawLine", "PlayTune o4l42a", "PauseSeconds 0",
                                "EndProgram"}},
                      WaitCase{"EnterSwitchesWaitingOff",
                               kEnter,
                               {"DrawLine", "PauseSeconds 1", "ClearScreen", "EndProgram"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Each repeat of a held key abandons the picture in progress at its next step, before its fan.
TEST_F(ConsoleProgramTest, HeldKeyAbandonsPicturesOneAfterAnother) {
  // A poll takes a millisecond, so these arrive at the 11th, 21st, 31st and 40th polls.
  for (const double at : {0.0105, 0.0205, 0.0305})
    services_.PressAt(kTitleEnds + at, "x");
  services_.PressAt(kTitleEnds + 0.0395, " ");
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> expected;
  for (const std::size_t steps : {10, 9, 9, 8}) {
    const std::size_t arms = reference_.PlanOnly();
    expected.push_back("ClearScreen");
    expected.push_back(Lines(steps * arms));
  }
  expected.push_back("EndProgram");
  EXPECT_THAT(PictureCalls(), ElementsAreArray(expected));
}

// A screensaver starts with the pictures: no title screen, no jingle, and with waiting off each
// complete picture stays one second before the next.
TEST(ConsoleProgramStraightToPictures, DrawsPictureAfterPictureWithoutTitleOrSound) {
  InjectedRandom random(UniformRandom{kSeed});
  FakeConsoleServices services;
  services.SetClock(1234.5);
  constexpr int kPictures = 3;
  services.PressDuringPause(kPictures, " ");
  ReferencePictures reference;
  std::vector<std::string> expected = {"ClockSeconds", "SetGraphicsMode", "ClearScreen",
                                       "SetLogicalWindow"};
  for (int picture = 0; picture < kPictures; ++picture) {
    expected.push_back("ClearScreen");
    expected.push_back(Lines(reference.SegmentsUntilComplete()));
    expected.push_back("PauseSeconds 1");
  }
  expected.push_back("ClearScreen");
  expected.push_back("EndProgram");
  try {
    RunConsoleProgram(services, TextsOf<ConsoleLanguage::English>(),
                      ConsoleStart::StraightToPictures, {}, random);
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_THAT(services.Calls(), ElementsAreArray(expected));
  EXPECT_THAT(random.seeds(), ElementsAre(1234500u));
}

// As a screensaver a complete picture may linger longer or shorter than its second, and the
// drawing may wait after every step, one segment on every arm, for eyes that watch it grow.
TEST(ConsoleProgramStraightToPictures, LingersAndWaitsAfterEveryStepAsPaced) {
  struct Pace {
    std::optional<double> linger;
    double delay;
  };
  for (const Pace pace : {Pace{2.5, 0}, Pace{0, 0}, Pace{std::nullopt, 0.01}, Pace{0.5, 0.1}}) {
    SCOPED_TRACE(::testing::Message()
                 << "linger " << pace.linger.value_or(-1) << " delay " << pace.delay);
    InjectedRandom random(UniformRandom{kSeed});
    FakeConsoleServices services;
    ReferencePictures reference;
    const std::size_t steps = reference.StepsUntilComplete();
    const std::size_t waitsAPicture = (pace.delay > 0 ? steps : 0) + (pace.linger ? 1 : 0);
    // Without a linger the first picture's pause ends it, else the second picture's first wait.
    if (pace.linger)
      services.EndDuringWait(int(waitsAPicture) + 1);
    else
      services.PressDuringPause(1, " ");
    try {
      RunConsoleProgram(services, TextsOf<ConsoleLanguage::English>(),
                        ConsoleStart::StraightToPictures, {}, random,
                        PicturePace{pace.linger, pace.delay});
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    std::vector<double> firstPicture(
        services.waits().begin(),
        services.waits().begin() +
            std::ptrdiff_t(std::min(services.waits().size(), waitsAPicture)));
    std::vector<double> expected(pace.delay > 0 ? steps : 0, pace.delay);
    if (pace.linger)
      expected.push_back(*pace.linger);
    EXPECT_EQ(firstPicture, expected);
    const auto calls = services.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "PauseSeconds 1"), pace.linger ? 0 : 1);
  }
}

// Draws of one attempt at corvenal's picture: two arms (u = 0) of nearest(90/2) = 45 points, the
// walk starting at 100 with steps of 5·(2u − 1), arm colours 4 and 9.
std::vector<float> ConsoleAttempt(float walkU) {
  std::vector<float> draws = {0.0f, 0.0f, 0.0f, 0.0f, 3.0f / 14, 8.0f / 14};
  draws.resize(draws.size() + 46, walkU);
  return draws;
}

// A walk that stays at 100 gives the ratio 1 and is rejected, one down to the clamp is accepted.
// The rejected attempt is never shown: the picture's one cleared screen shows the accepted plan.
TEST(ConsoleProgramPlans, ARejectedAttemptIsNeverShown) {
  std::vector<float> script = ConsoleAttempt(0.5f);
  const std::vector<float> accepted = ConsoleAttempt(0.0f);
  script.insert(script.end(), accepted.begin(), accepted.end());
  ScriptedRandom scripted(script);
  UniformRandom afterwards(kSeed);
  InjectedRandom random([&] { return scripted.remaining() > 0 ? scripted() : afterwards(); });
  FakeConsoleServices services;
  services.PressDuringPause(1, " ");
  try {
    RunConsoleProgram(services, TextsOf<ConsoleLanguage::English>(),
                      ConsoleStart::StraightToPictures, {}, random);
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(scripted.remaining(), 0u);

  ScriptedRandom acceptedOnly(accepted);
  auto plan = PlanFractalSpiral(ConsolePlanSettings(kPi), acceptedOnly);
  RecordingSurface<ConsoleEdition> surface;
  auto drawing = StartDrawing(plan, kConsoleThreshold, surface);
  while (!MeasureStep(drawing))
    CommitStep(drawing);
  EXPECT_THAT(services.Calls(),
              ElementsAre("ClockSeconds", "SetGraphicsMode", "ClearScreen", "SetLogicalWindow",
                          "ClearScreen", Lines(surface.segments.size()), "PauseSeconds 1",
                          "ClearScreen", "EndProgram"));
}

// What the program told as its seed lines, when run with `seeds` until a SPACE in the second
// picture's pause ends it at the third picture's first step; `calls` and `seeded` tell what it
// asked of the machine and with what it seeded its pictures.
std::vector<std::string> SeedLinesOf(std::optional<std::uint32_t> seed, double clock,
                                     std::vector<std::string>& calls,
                                     std::vector<std::uint32_t>& seeded, std::uint64_t apart = 0) {
  InjectedRandom random(UniformRandom{7});
  FakeConsoleServices services;
  services.SetClock(clock);
  services.PressAt(0, "t");
  services.PressDuringPause(2, " ");
  RecordingLineSink lines;
  PictureSeeds seeds;
  seeds.seed = seed;
  seeds.lines = &lines;
  seeds.apart = apart;
  try {
    RunConsoleProgram(services, TextsOf<ConsoleLanguage::English>(), ConsoleStart::WithTitleScreen,
                      seeds, random);
  } catch (const ProgramEnd&) {
  }
  calls = services.Calls();
  seeded = random.seeds();
  return lines.lines;
}

TEST(ConsoleProgramSeeds, AGivenSeedReplacesTheClockAndEveryPictureTellsItAsItBegins) {
  std::vector<std::string> calls;
  std::vector<std::uint32_t> seeded;
  EXPECT_THAT(SeedLinesOf(42u, 1234.5, calls, seeded),
              ElementsAre("picture 1 seed 42", "picture 2 seed 42", "picture 3 seed 42"));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "SetGraphicsMode");  // without reading the clock first
  EXPECT_THAT(seeded, ElementsAre(42u));
}

TEST(ConsoleProgramSeeds, WithoutASeedTheLinesTellTheClocksSeed) {
  std::vector<std::string> calls;
  std::vector<std::uint32_t> seeded;
  EXPECT_THAT(
      SeedLinesOf(std::nullopt, 1234.5, calls, seeded),
      ElementsAre("picture 1 seed 1234500", "picture 2 seed 1234500", "picture 3 seed 1234500"));
  EXPECT_THAT(seeded, ElementsAre(1234500u));
}

// A screensaver daemon starts a program on every monitor at the same moment, reading one clock.
TEST(ConsoleProgramSeeds, ProgramsApartDrawApartFromOneClockAndTellTheirOwnSeed) {
  std::vector<std::string> calls;
  std::vector<std::uint32_t> first, second, again;
  const auto lines = SeedLinesOf(std::nullopt, 1234.5, calls, first, 0x1234'00000002);
  SeedLinesOf(std::nullopt, 1234.5, calls, second, 0x1235'00000002);
  SeedLinesOf(std::nullopt, 1234.5, calls, again, 0x1234'00000002);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0], second[0]);
  EXPECT_NE(first[0], 1234500u);
  EXPECT_EQ(again, first);
  // The line tells the seed drawn with, so that --seed makes those pictures again.
  EXPECT_THAT(lines, Contains("picture 1 seed " + std::to_string(first[0])));
  std::vector<std::uint32_t> given;
  SeedLinesOf(42u, 1234.5, calls, given, 0x1234'00000002);
  EXPECT_THAT(given, ElementsAre(42u));
}

}  // namespace
}  // namespace volutrix
