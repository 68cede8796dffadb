// SPDX-License-Identifier: MIT
#include <string>

#include "form1_constants.h"
#include "volutrix/command_line/release.h"
#include "volutrix/geometry/nearest.h"
#include "volutrix/window/form1.h"

namespace volutrix::window {

namespace {

constexpr const char* kBoxTitle = "Spiralen";
// Two line feeds and a carriage return between the two lines of each box.
constexpr const char* kBoxLineBreak = "\n\n\r";
constexpr const char* kCreditLine = "Volutrix: fractal spirals, made by the Volutrix authors";
constexpr const char* kLeftSliderLine = "Left slider = more colors/branches";
constexpr const char* kRightSliderLine = "Right slider = higher resolution";

constexpr float kColourScale = 255;
constexpr double kArmScale = 255;

}  // namespace

void Form1::NewColours() {
  FadeScale = pictures_.Draw() * kColourScale;
  PhaseScale = pictures_.Draw() * kColourScale;
  // The window's arithmetic is double: the exact product is rounded, never its single-precision
  // value, which can land on a half that the exact product lies just above.
  ArmScale = static_cast<std::int16_t>(Nearest(static_cast<double>(pictures_.Draw()) * kArmScale));
  ColourOrder = pictures_.Draw();
}

void Form1::mnuTeken_Click() {
  if (!Command1.Enabled())
    Command1.SetEnabled(true);
  StopRequested = 1;
}

void Form1::mnuSpiraal_Click() {
  Timer1.SetInterval(kRotatingInterval);
  Timer1.SetEnabled(true);
  Form.Clear();
  Command1.SetCaption(kStopCaption);
  NewColours();
  DrawMode = window::DrawMode::Rotating;
  StopRequested = 1;
}

void Form1::mnuVolutrix_Click() {
  Timer1.SetEnabled(true);
  Timer1.SetInterval(kFractalInterval);
  Form.Clear();
  Command1.SetCaption(kStopCaption);
  DrawMode = window::DrawMode::Fractal;
  StopRequested = 1;
}

void Form1::mnuEnd_Click() {
  toolkit_.EndProgram();
}

namespace {

// The box's second line is the project's web address; a build without one names the program's
// version instead of pointing to a page that is not there.
std::string MooSecondLine() {
  if (!kHomepage.empty())
    return std::string(kHomepage);
  return "brisan " + std::string(kVersion);
}

}  // namespace

void Form1::mnuMoo_Click() {
  toolkit_.ShowInformation(kBoxTitle, std::string(kCreditLine) + kBoxLineBreak + MooSecondLine());
}

void Form1::mnuSliders_Click() {
  toolkit_.ShowInformation(kBoxTitle,
                           std::string(kLeftSliderLine) + kBoxLineBreak + kRightSliderLine);
}

void Form1::Command1_Click() {
  // The caption is the button's state.
  const std::string caption = Command1.Caption();
  if (caption == kStopCaption) {
    Timer1.SetEnabled(false);
    Command1.SetCaption(kContinueCaption);
  } else if (caption == kContinueCaption) {
    Timer1.SetEnabled(true);
    Command1.SetCaption(kStopCaption);
  }
  StopRequested = 1;
}

void Form1::Command2_Click() {
  toolkit_.EndProgram();
}

void Form1::HScroll1_Change() {
  Branching = HScroll1.Value();
  StopRequested = 1;
}

void Form1::HScroll2_Change() {
  Resolution = HScroll2.Value() * kResolutionPerStep;
  StopRequested = 1;
}

void Form1::Timer1_Timer() {
  StopRequested = 0;
  if (DrawMode == window::DrawMode::Fractal) {
    TekenVolutrix();
    return;
  }
  // Any other interval is the pause after a finished rosette: it is over, a new one begins.
  if (Timer1.Interval() != kRotatingInterval) {
    Phase = 0;
    Timer1.SetInterval(kRotatingInterval);
    Timer1.SetEnabled(true);
    Command1.SetCaption(kStopCaption);
    NewColours();
  }
  Form.Clear();
  TekenSpiraal();
}

}  // namespace volutrix::window
