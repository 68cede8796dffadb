// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "volutrix/geometry/picture_sequence.h"
#include "volutrix/window/toolkit.h"
#include "volutrix/window/window_options.h"

namespace volutrix::window {

enum class DrawMode { Rotating = 0, Fractal = 1 };

// The program's one window with its controls and its drawing state. It owns every member below;
// the drawings and the handlers read and write them directly.
class Form1 {
 public:
  explicit Form1(Toolkit& toolkit, const PictureSeeds& seeds = {});
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  void Form_Load();
  void Form_Resize();

  // The commands of the menus, the buttons and the sliders, and the timer's tick.
  void mnuTeken_Click();
  void mnuSpiraal_Click();
  void mnuVolutrix_Click();
  void mnuEnd_Click();
  void mnuMoo_Click();
  void mnuSliders_Click();
  void Command1_Click();
  void Command2_Click();
  void HScroll1_Change();
  void HScroll2_Change();
  void Timer1_Timer();

  // The two drawings, each one whole picture, pumping events as they go.
  void TekenVolutrix();
  void TekenSpiraal();

  // The drawing state, in this order, all 0 until something sets it.
  double Pi = 0;
  double SpiralParam = 0;
  double Phase = 0;
  double FractalRadius = 0;
  double BaseRadius = 0;
  double PointX = 0;
  double PointY = 0;
  double CentreX = 0;
  double CentreY = 0;
  double FadeComponent = 0;
  double PhaseComponent = 0;
  double ArmComponent = 0;
  float FadeScale = 0;
  float PhaseScale = 0;
  std::int16_t ArmScale = 0;
  int Branching = 0;
  int Resolution = 0;
  float ColourOrder = 0;
  window::DrawMode DrawMode = window::DrawMode::Rotating;
  int StopRequested = 0;

 private:
  // Colour scales and order of a new rosette, drawn in this order.
  void NewColours();

  // Tells a fractal picture that begins, when seed lines are asked for.
  void TellPicture(const SequencedPicture<WindowedEdition>& picture) const;

  Toolkit& toolkit_;
  // The fractal pictures of the seed; the rosettes' colours are drawn from the same source.
  WindowPictures pictures_;
  PictureSeeds seeds_;
  std::uint64_t seed_ = 0;

 public:
  // The window and its controls, as the toolkit made them.
  Window& Form;
  BottomBar& Picture1;
  PushButton& Command1;
  Slider& HScroll1;
  Slider& HScroll2;
  PushButton& Command2;
  Timer& Timer1;
};

}  // namespace volutrix::window
