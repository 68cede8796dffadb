// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "volutrix/console/console_services.h"
#include "volutrix/platform/console/console_canvas.h"
#include "volutrix/platform/console/console_port.h"
#include "volutrix/platform/console/tune.h"

namespace volutrix {

// ConsoleServices over any output port: the picture in memory, the key queue, the clock, the waits,
// the tunes' timing and when the picture is presented. While drawing, the output gets a changed
// picture at most once a display refresh; before every wait it gets all that changed, so that
// what has been drawn is on the screen while the program waits.
class ConsoleMachine final : public ConsoleServices {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = Clock::time_point (*)();

  // With `sharp`, the pictures are drawn at the output's own resolution once the logical window is
  // in force (ConsoleCanvas). `now` is the clock the waits are timed by.
  ConsoleMachine(std::unique_ptr<ConsolePort> port, bool sharp, Now now = &Clock::now);
  ~ConsoleMachine() override;
  ConsoleMachine(const ConsoleMachine&) = delete;
  ConsoleMachine& operator=(const ConsoleMachine&) = delete;

  void SetGraphicsMode() override;
  void SetColour(PaletteColour colour) override { canvas_.SetColour(colour); }
  void MoveCursor(int row, int column) override { canvas_.MoveCursor(row, column); }
  void PrintLine(std::string_view text) override { canvas_.PrintLine(text); }
  void ClearScreen() override;
  void SetLogicalWindow() override { canvas_.SetLogicalWindow(); }
  void PlotPoint(float x, float y, PaletteColour colour) override {
    canvas_.PlotPoint(x, y, colour);
  }
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) override {
    canvas_.DrawLine(x1, y1, x2, y2, colour);
  }
  std::string PollKey() override;
  double ClockSeconds() override;
  void PauseSeconds(int seconds) override;
  void WaitSeconds(double seconds) override;
  void PlayTune(std::string_view tune) override;
  [[noreturn]] void EndProgram() override;

 private:
  // Tests and benchmarks look inside through it.
  friend class ConsoleProbe;

  // Takes what happened at the output, waiting at most `timeoutMilliseconds`, and acts on it.
  void TakeEvents(int timeoutMilliseconds);
  // Acts on what the output recorded.
  void ActOnEvents();
  // What every wait begins with: keys typed before the call are pending already, and what has
  // been drawn goes to the output.
  void BeginWait();
  // Waits until `deadline`, or, with `untilPress`, until a key press after the call.
  void WaitUntil(Clock::time_point deadline, bool untilPress);
  // Brings what changed since the last present to the output; with `whole`, all of the picture.
  void Present(bool whole);
  // Takes what was painted into the screen into the boxes below.
  void TakeScreenChange();

  std::unique_ptr<ConsolePort> port_;
  Now now_;
  ConsoleCanvas canvas_;
  PortEvents events_;
  TuneSettings tuneSettings_;
  bool shown_ = false;
  Clock::time_point lastEvents_{};
  Clock::time_point lastPresent_{};
  // A cleared screen's present waits a refresh for the picture that follows; only once between
  // presents, so that a flood of new pictures is still shown.
  bool presentPutOff_ = false;
  // The parts of the 640x480 screen not yet presented, and painted since it was last cleared.
  raster::PixelBox unshown_;
  raster::PixelBox paintedSinceClear_;
};

}  // namespace volutrix
