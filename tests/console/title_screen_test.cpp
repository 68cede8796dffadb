// SPDX-License-Identifier: MIT
#include "volutrix/console/title_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/fake_console_services.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix {
namespace {

using ::testing::ElementsAreArray;
using testing::FakeConsoleServices;
using Printed = FakeConsoleServices::Printed;

const float kPi = ConsolePi();
// Enters the elapsed time expected below, so it has to change together with the fake.
constexpr double kTuneSeconds = 0.05;  // the fake's length of every tune

// Runs each test once per language. The services are a member, so every test starts with an empty
// log and no keys.
class TitleScreenTest : public ::testing::TestWithParam<ConsoleLanguage> {
 protected:
  const ConsoleTexts& Texts() const {
    return GetParam() == ConsoleLanguage::English ? TextsOf<ConsoleLanguage::English>()
                                                  : TextsOf<ConsoleLanguage::Dutch>();
  }
  // Script a key with PressAt before calling this, since the title screen goes on until a look
  // finds one.
  void Show() { ShowTitleScreen(services_, Texts(), kPi); }

  // Keeps the order of drawing, so that an index into the result is also a position on the ring.
  std::vector<FakeConsoleServices::Call> Dots() const {
    std::vector<FakeConsoleServices::Call> dots;
    for (const auto& call : services_.log()) {
      if (call.what == "PlotPoint")
        dots.push_back(call);
    }
    return dots;
  }
  // Gives one colour for each showing of the prompt, found by its text, so the length of the
  // result is the number of showings.
  std::vector<int> PromptColours() const {
    std::vector<int> colours;
    for (const auto& printed : services_.printed()) {
      if (printed.text == Texts().Prompt)
        colours.push_back(printed.colour);
    }
    return colours;
  }

  FakeConsoleServices services_;
};

TEST_P(TitleScreenTest, PrintsEveryTextInItsRowColumnAndColour) {
  services_.PressAt(0, "x");
  Show();
  const ConsoleTexts& texts = Texts();
  // Each entry is row, column, colour and text. The whole sequence is compared, so the empty lines
  // count as well and an extra print fails the test.
  const std::vector<Printed> expected = {
      {6, 1, 11, std::string(texts.Title)},
      {7, 1, 11, ""},
      {8, 1, 3, std::string(texts.DescriptionLine1)},
      {9, 1, 3, std::string(texts.DescriptionLine2)},
      {12, 1, 7, std::string(texts.SpaceKeyLine)},
      {13, 1, 7, ""},
      {14, 1, 7, std::string(texts.EnterKeyLine)},
      {15, 1, 7, std::string(texts.WaitNoteLine)},
      {16, 1, 7, ""},
      {17, 1, 7, std::string(texts.OtherKeyLine)},
      {18, 1, 7, ""},
      {24, 27, 14, std::string(texts.CreditsLine)},
      {27, 28, 11, std::string(texts.Prompt)},
  };
  EXPECT_THAT(services_.printed(), ElementsAreArray(expected));
  for (const auto& printed : services_.printed()) {
    // The sum is the last column a text fills: the English prompt starts at 28 with 16 characters
    // and ends at 43.
    EXPECT_LE(printed.column + int(printed.text.size()) - 1, 80) << printed << " wraps";
  }
}

// Colour before cursor or cursor before colour, as each group of texts has it, the ring and the
// whole jingle before the prompt's first showing.
TEST_P(TitleScreenTest, SetsColourAndCursorInItsOrderAndPlaysTheJingleBeforeThePrompt) {
  services_.PressAt(0, "x");
  Show();
  auto calls = services_.Calls();
  // The ring's dots are taken out, so that the expected order need not repeat them; the other
  // calls keep their sequence.
  calls.erase(std::remove(calls.begin(), calls.end(), "PlotPoint"), calls.end());
  std::vector<std::string> order;
  order.reserve(calls.size());
  for (const auto& call : calls)
    order.push_back(call.substr(0, call.find(' ')));
  // The list ends in a single wait between two clock readings because the key is there at the
  // first look; a later key would add further showings and waits.
  const std::vector<std::string> expected = {
      "SetColour",   "MoveCursor",  "PrintLine", "PrintLine",  "SetColour", "PrintLine",
      "PrintLine",   "MoveCursor",  "SetColour", "PrintLine",  "PrintLine", "PrintLine",
      "PrintLine",   "PrintLine",   "PrintLine", "PrintLine",  "SetColour", "MoveCursor",
      "PrintLine",   "PlayTune",    "SetColour", "MoveCursor", "PrintLine", "ClockSeconds",
      "WaitSeconds", "ClockSeconds"};
  EXPECT_THAT(order, ElementsAreArray(expected));
  // The order above holds only the names of the calls, so the notes of the jingle are looked up in
  // the full calls.
  const auto tune = std::find(calls.begin(), calls.end(), "PlayTune l21o3cc+dd+ee-dd-c");
  EXPECT_NE(tune, calls.end());
}

TEST_P(TitleScreenTest, DrawsARingOf73DotsClockwiseFromTheRightInCyclingColours) {
  services_.PressAt(0, "x");
  Show();
  const auto dots = Dots();
  ASSERT_EQ(dots.size(), 73u);
  const std::vector<int> cycle = {10, 13, 9, 12, 15, 11, 14};
  for (std::size_t i = 0; i < dots.size(); ++i)
    EXPECT_EQ(dots[i].colour, cycle[i % 7]) << i;
  // The last index is 72, and 72 % 7 = 2 picks the third colour, 9: the closing dot covers the
  // first one, drawn in 10, with another colour.
  EXPECT_EQ(dots.back().colour, 9);
  // A full turn is 72 steps, so dots 0 and 36 lie opposite each other, as do 18 and 54, and their
  // midpoints give the centre without naming its coordinates here.
  const float centreX = (dots[0].x1 + dots[36].x1) / 2, centreY = (dots[18].y1 + dots[54].y1) / 2;
  EXPECT_GT(dots[0].x1, centreX);  // angle 0 on the right ...
  EXPECT_NEAR(dots[0].y1, centreY, 1e-3);
  EXPECT_GT(dots[18].y1, centreY);  // ... and a quarter on, below: clockwise on screen
  // Compared as whole pixels, since the coordinates after a full turn may differ from the first
  // ones by a rounding error.
  EXPECT_EQ(std::lrint(dots.back().x1), std::lrint(dots[0].x1));  // the last covers the first
  EXPECT_EQ(std::lrint(dots.back().y1), std::lrint(dots[0].y1));
  // No dot falls into a row that holds text.
  const std::set<int> textRows = {6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 24, 27};
  // A text row is 16 pixels high and rows count from 1: y = 95 gives 95 / 16 + 1 = 6, the title's
  // row, while y = 96 gives 7. The set also holds the rows printed empty.
  for (const auto& dot : dots) {
    EXPECT_EQ(textRows.count(int(std::lrint(dot.y1)) / 16 + 1), 0u) << dot.x1 << "," << dot.y1;
  }
}

TEST_P(TitleScreenTest, AKeyAlreadyWaitingEndsItAfterOneHalfSecondWithThePromptOnceInCyan) {
  services_.PressAt(0, "x");
  Show();
  EXPECT_THAT(PromptColours(), ElementsAreArray({11}));
  // The time is the jingle, one half second of waiting and the one poll that finds the key.
  EXPECT_DOUBLE_EQ(services_.elapsed(), kTuneSeconds + 0.5 + FakeConsoleServices::kPollSeconds);
  EXPECT_EQ(services_.pendingKeys(), 0u);
}

TEST_P(TitleScreenTest, TakesOnlyTheFirstOfTwoKeysTypedBeforeItsFirstLook) {
  services_.PressAt(0, "x");
  // At 0.3 s the first wait is still running, so both keys are pending when the screen first
  // looks.
  services_.PressAt(0.3, " ");
  Show();
  EXPECT_EQ(services_.pendingKeys(), 1u);
  EXPECT_EQ(services_.PollKey(), " ");
}

// The times of the presses count from the start of the run, not from clockAtStart, which only sets
// what the clock reads then.
struct BlinkCase {
  const char* name;
  double clockAtStart;
  std::vector<std::pair<double, std::string>> presses;
  std::vector<int> promptColours;
  friend void PrintTo(const BlinkCase& row, std::ostream* out) { *out << row.name; }
};

class TitlePromptBlinks : public ::testing::TestWithParam<BlinkCase> {};

// The prompt is shown anew every half second, light cyan and magenta in turn, until a look finds
// a key.
TEST_P(TitlePromptBlinks, UntilALookFindsAKey) {
  FakeConsoleServices services;
  services.SetClock(GetParam().clockAtStart);
  for (const auto& [at, text] : GetParam().presses)
    services.PressAt(at, text);
  ShowTitleScreen(services, TextsOf<ConsoleLanguage::English>(), kPi);
  std::vector<int> colours;
  for (const auto& printed : services.printed()) {
    if (printed.row == 27)
      colours.push_back(printed.colour);
  }
  EXPECT_THAT(colours, ElementsAreArray(GetParam().promptColours));
}

// The jingle ends at 0.05 s, so looks come at about 0.55, 1.05, 1.55 and 2.05 s. A key at 0.8 is
// found by the second look, after two showings; one at 1.7 by the fourth, after four, as the empty
// key at 0.2 ends nothing. In the last case the day's 86400 seconds are up 0.2 s into the run,
// within the wait, and the half seconds must still come out right: the key at 1.2 is found by the
// third look.
INSTANTIATE_TEST_SUITE_P(
    TitleScreen, TitlePromptBlinks,
    ::testing::Values(
        BlinkCase{"KeyDuringTheSecondHalfSecond", 1000, {{0.8, "x"}}, {11, 5}},
        BlinkCase{"ShiftAloneKeepsItBlinking", 1000, {{0.2, ""}, {1.7, "x"}}, {11, 5, 11, 5}},
        BlinkCase{"AcrossMidnight", 86399.8, {{1.2, "x"}}, {11, 5, 11}}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(TitleScreen, TitleScreenTest,
                         ::testing::Values(ConsoleLanguage::English, ConsoleLanguage::Dutch),
                         [](const auto& row) {
                           return row.param == ConsoleLanguage::English ? "English" : "Dutch";
                         });

}  // namespace
}  // namespace volutrix
