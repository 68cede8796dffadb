// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "volutrix/console/console_services.h"

namespace volutrix::testing {

// Real console services seen through a layer that passes every operation on unchanged, for tests
// that watch or steer a few of them at the program's own moments: they override only those.
template <typename Services>
class ForwardingConsoleServices : public ConsoleServices {
 public:
  explicit ForwardingConsoleServices(Services& services) : services_(services) {}

  void SetGraphicsMode() override { services_.SetGraphicsMode(); }
  void SetColour(PaletteColour colour) override { services_.SetColour(colour); }
  void MoveCursor(int row, int column) override { services_.MoveCursor(row, column); }
  void PrintLine(std::string_view text) override { services_.PrintLine(text); }
  void ClearScreen() override { services_.ClearScreen(); }
  void SetLogicalWindow() override { services_.SetLogicalWindow(); }
  void PlotPoint(float x, float y, PaletteColour colour) override {
    services_.PlotPoint(x, y, colour);
  }
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) override {
    services_.DrawLine(x1, y1, x2, y2, colour);
  }
  std::string PollKey() override { return services_.PollKey(); }
  double ClockSeconds() override { return services_.ClockSeconds(); }
  void PauseSeconds(int seconds) override { services_.PauseSeconds(seconds); }
  void WaitSeconds(double seconds) override { services_.WaitSeconds(seconds); }
  void PlayTune(std::string_view tune) override { services_.PlayTune(tune); }
  [[noreturn]] void EndProgram() override { services_.EndProgram(); }

 protected:
  Services& services_;
};

}  // namespace volutrix::testing
