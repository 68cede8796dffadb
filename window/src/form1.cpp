// SPDX-License-Identifier: MIT
#include "volutrix/window/form1.h"

#include "form1_constants.h"
#include "volutrix/geometry/picture_constants.h"

#include <algorithm>
#include <cmath>

namespace volutrix::window {

namespace {

constexpr const char* kCaption = "Spiralen - draaiend en fractaal";
constexpr RgbColour kBlack{0, 0, 0};
constexpr double kDesignLeft = 3975;
constexpr double kDesignTop = 2550;
constexpr double kDesignClientWidth = 5895;
constexpr double kDesignClientHeight = 5340;

constexpr ControlPlace kCommand1Place{0, 0, 972, 372};
constexpr ControlPlace kHScroll1Place{2160, 0, 1212, 372};
constexpr ControlPlace kHScroll2Place{960, 0, 1212, 372};
constexpr ControlPlace kCommand2Place{3360, 0, 972, 372};

// Below these outer sizes the bar no longer fits, or there is no room to draw.
constexpr double kMinimumOuterHeight = 2500;
constexpr double kMiddle = 0.5;

}  // namespace

Form1::Form1(Toolkit& toolkit, const PictureSeeds& seeds)
    : toolkit_(toolkit),
      seeds_(seeds),
      Form(toolkit.CreateWindow(
          {kCaption, kBlack, kDesignLeft, kDesignTop, kDesignClientWidth, kDesignClientHeight},
          [this] { Form_Load(); }, [this] { Form_Resize(); })),
      Picture1(toolkit.Bar()),
      Command1(
          toolkit.AddButton(kCommand1Place, kMenuCaption, false, [this] { Command1_Click(); })),
      HScroll1(toolkit.AddSlider(kHScroll1Place, kBranchingMinimum, kBranchingMaximum,
                                 kBranchingStart, [this] { HScroll1_Change(); })),
      HScroll2(toolkit.AddSlider(kHScroll2Place, kResolutionMinimum, kResolutionMaximum,
                                 kResolutionStart, [this] { HScroll2_Change(); })),
      Command2(toolkit.AddButton(kCommand2Place, kEndCaption, true, [this] { Command2_Click(); })),
      Timer1(toolkit.CreateTimer(kRotatingInterval, [this] { Timer1_Timer(); })) {
  const int mnuTeken = toolkit.AddMenu("&Teken ...", [this] { mnuTeken_Click(); });
  toolkit.AddMenuItem(mnuTeken, "&Spiraal", [this] { mnuSpiraal_Click(); });
  toolkit.AddMenuItem(mnuTeken, "&Volutrixaal", [this] { mnuVolutrix_Click(); });
  toolkit.AddMenuItem(mnuTeken, "&End", [this] { mnuEnd_Click(); });
  const int mnuAbout = toolkit.AddMenu("&About ...", {});
  toolkit.AddMenuItem(mnuAbout, "... &Moo", [this] { mnuMoo_Click(); });
  toolkit.AddMenuItem(mnuAbout, "... &Sliders", [this] { mnuSliders_Click(); });
}

void Form1::Form_Load() {
  Pi = WindowPi();
  // Seed lines need a seed the renderer takes, 32 bits; the clock's own is used whole otherwise.
  if (seeds_.seed) {
    seed_ = *seeds_.seed;
  } else if (seeds_.lines != nullptr) {
    seed_ = static_cast<std::uint32_t>(toolkit_.ClockSeed());
  } else {
    seed_ = toolkit_.ClockSeed();
  }
  pictures_.Seed(seed_);
  Branching = HScroll1.Value();
  Resolution = HScroll2.Value() * kResolutionPerStep;
  Phase = 0;
}

void Form1::Form_Resize() {
  // The bar is exactly as tall as its buttons, its controls side by side from the left edge.
  Picture1.SetHeight(Command1.Height());
  Command1.SetLeft(0);
  HScroll1.SetLeft(Command1.Width());
  HScroll2.SetLeft(HScroll1.Left() + HScroll1.Width());
  Command2.SetLeft(HScroll2.Left() + HScroll2.Width());

  // A minimised window has no drawing area; it is laid out again when it comes back.
  if (Form.Minimised())
    return;

  // Each run enforces one minimum; the resize that the correction raises tests the other.
  const double outerWidth = Form.OuterWidth();
  const double outerHeight = Form.OuterHeight();
  const double minimumOuterWidth = 2 * (Command1.Width() + HScroll1.Width());
  if (outerWidth < minimumOuterWidth) {
    Form.SetOuterWidth(minimumOuterWidth);
    return;
  }
  if (outerHeight < kMinimumOuterHeight) {
    Form.SetOuterHeight(kMinimumOuterHeight);
    return;
  }

  CentreX = Form.ClientWidth() * kMiddle;
  CentreY = (Form.ClientHeight() - Picture1.Height()) * kMiddle;
  BaseRadius = std::min(CentreX, CentreY) * kBaseRadiusOfHalfSize;
  Form.Clear();
  // Once the Teken menu has been opened, a new size brings a new rosette.
  if (Command1.Enabled() && DrawMode == window::DrawMode::Rotating)
    mnuSpiraal_Click();
}

}  // namespace volutrix::window
