// SPDX-License-Identifier: MIT
#include "volutrix/console/title_screen.h"

#include <cmath>
#include <string>

namespace volutrix {

namespace {

constexpr PaletteColour kTitleColour = 11;       // light cyan
constexpr PaletteColour kDescriptionColour = 3;  // cyan
constexpr PaletteColour kInstructionColour = 7;  // light grey
constexpr PaletteColour kCreditsColour = 14;     // yellow
constexpr PaletteColour kPromptColour = 11;      // light cyan, alternating with ...
constexpr PaletteColour kPromptOtherColour = 5;  // ... magenta
constexpr int kTitleRow = 6;
constexpr int kInstructionsRow = 12;
constexpr int kCreditsRow = 24, kCreditsColumn = 27;
constexpr int kPromptRow = 27, kPromptColumn = 28;

// The ring sits in the free band between the instructions (rows 12..18) and the credits (row 24),
// under the middle of the screen, in screen pixels.
constexpr float kRingCentreX = 320;
constexpr float kRingCentreY = 328;
constexpr float kRingRadius = 32;
constexpr float kRingStepDegrees = 5;
constexpr float kFullCircleDegrees = 360;
constexpr float kHalfCircleDegrees = 180;
// The dot colours cycle through 10, 13, 9, 12, 15, 11, 14.
constexpr int kRingColourCycle = 7;
constexpr int kRingFirstColour = 9;

constexpr double kBlinkSeconds = 0.5;
constexpr double kSecondsPerDay = 86400;

// The clock starts again at midnight, so a reading below the start has gone past it.
double SecondsSince(double start, double now) {
  return now >= start ? now - start : now + kSecondsPerDay - start;
}

void PrintTexts(ConsoleServices& services, const ConsoleTexts& texts) {
  services.SetColour(kTitleColour);
  services.MoveCursor(kTitleRow, 1);
  services.PrintLine(texts.Title);
  services.PrintLine(texts.EmptyText);
  services.SetColour(kDescriptionColour);
  services.PrintLine(texts.DescriptionLine1);
  services.PrintLine(texts.DescriptionLine2);

  services.MoveCursor(kInstructionsRow, 1);
  services.SetColour(kInstructionColour);
  services.PrintLine(texts.SpaceKeyLine);
  services.PrintLine(texts.EmptyText);
  services.PrintLine(texts.EnterKeyLine);
  services.PrintLine(texts.WaitNoteLine);
  services.PrintLine(texts.EmptyText);
  services.PrintLine(texts.OtherKeyLine);
  services.PrintLine(texts.EmptyText);

  services.SetColour(kCreditsColour);
  services.MoveCursor(kCreditsRow, kCreditsColumn);
  services.PrintLine(texts.CreditsLine);
}

// 73 dots from angle 0 on the right, clockwise on the screen; the one at 360 degrees covers the
// first.
void DrawRing(ConsoleServices& services, float pi) {
  float colour = 0;
  for (float angle = 0; angle <= kFullCircleDegrees; angle += kRingStepDegrees) {
    colour = float((int(colour) + 1) % kRingColourCycle + kRingFirstColour);
    const float h = angle * pi / kHalfCircleDegrees;
    services.PlotPoint(kRingCentreX + kRingRadius * std::cos(h),
                       kRingCentreY + kRingRadius * std::sin(h), PaletteColour(colour));
  }
}

// Half a second on the clock, read over and over, sleeping in between rather than spinning.
void WaitHalfASecond(ConsoleServices& services) {
  const double start = services.ClockSeconds();
  for (double waited = 0; waited < kBlinkSeconds;
       waited = SecondsSince(start, services.ClockSeconds())) {
    services.WaitSeconds(kBlinkSeconds - waited);
  }
}

}  // namespace

void ShowTitleScreen(ConsoleServices& services, const ConsoleTexts& texts, float pi) {
  PrintTexts(services, texts);
  DrawRing(services, pi);
  services.PlayTune(texts.IntroTune);

  PaletteColour colour = kPromptColour;
  // Keys are looked at only once a half second has passed, after the colour has been switched.
  for (std::string key(texts.EmptyText); key == texts.EmptyText; key = services.PollKey()) {
    services.SetColour(colour);
    services.MoveCursor(kPromptRow, kPromptColumn);
    services.PrintLine(texts.Prompt);
    WaitHalfASecond(services);
    colour = colour == kPromptColour ? kPromptOtherColour : kPromptColour;
  }
}

}  // namespace volutrix
