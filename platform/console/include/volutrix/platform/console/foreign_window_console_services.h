// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "volutrix/console/console_services.h"
#include "volutrix/platform/console/console_canvas.h"
#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/tune.h"

namespace volutrix {

// ConsoleServices in an X window that someone else made and owns, a screensaver daemon's, whatever
// its size, following it when it changes; in a window of more pixels than the program draws into
// (kLargestOutputPixels), only in its part on the screen. Once the logical window is in force the
// pictures are drawn sharp, at the window's own resolution (ConsoleCanvas); before that, the
// 640x480 screen is scaled into the window between black borders. The window's owner keeps its
// keyboard and pointer: no key ever arrives, nothing is grabbed, and the display's mode is left as
// it is. Tunes keep their time in silence.
//
// The program ends, as through EndProgram and with status 0, on SIGTERM or SIGINT and when the
// window is destroyed; losing the connection to the display ends it with one line on standard
// error and status 1. Each is noticed within a few milliseconds while drawing and at once while
// waiting.
class ForeignWindowConsoleServices final : public ConsoleServices {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the display and takes the window with that id, or the root window of the default
  // screen without one; or tells why it cannot: no display, or no window of that id to draw in.
  // `program` begins the line that tells of a lost display.
  static std::variant<std::unique_ptr<ForeignWindowConsoleServices>, std::string> Open(
      std::optional<unsigned long> window, std::string_view program);

  struct Connection;
  // Only Open makes one.
  explicit ForeignWindowConsoleServices(std::unique_ptr<Connection> connection);
  ~ForeignWindowConsoleServices() override;
  ForeignWindowConsoleServices(const ForeignWindowConsoleServices&) = delete;
  ForeignWindowConsoleServices& operator=(const ForeignWindowConsoleServices&) = delete;

  void SetGraphicsMode() override;
  void SetColour(PaletteColour colour) override { canvas_.SetColour(colour); }
  void MoveCursor(int row, int column) override { canvas_.MoveCursor(row, column); }
  void PrintLine(std::string_view text) override { canvas_.PrintLine(text); }
  void ClearScreen() override { canvas_.Clear(); }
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
  // Takes every event the window has for us; ends the program when it is gone or a signal came.
  void HandleEvents();
  // Sleeps until `deadline`, waking for the window's events and for signals.
  void WaitUntil(Clock::time_point deadline);
  void PresentIfChanged();
  // Sends the window what changed of the picture since it last got it.
  void Present();
  void PresentScaled();
  // Sends the window the box of the sharp picture.
  void PresentSharp(const raster::PixelBox& box);
  // The picture's row that an output row of a picture `outputHeight` rows high shows.
  static int SourceRow(int outputRow, int outputHeight);
  // Fills the columns [from, to) of `rows` output rows from `top` into the band.
  void PaintBand(int top, int rows, int from, int to, int outputHeight);
  void PaintBorders();

  std::unique_ptr<Connection> connection_;
  // A screensaver draws its pictures sharp.
  ConsoleCanvas canvas_{true};
  TuneSettings tuneSettings_;
  // One band of output rows at a time goes to the display, so that even a window of 7680x4320
  // needs only a little memory.
  std::vector<std::uint32_t> band_;
  std::vector<int> sourceColumns_;
  // The picture as the window last got it, unless all of it is to be sent again (at the start,
  // after a resize or when the window was uncovered).
  ConsoleScreen::Pixels presented_{};
  bool wholePictureStale_ = true;

  bool shown_ = false;
  Clock::time_point lastPresent_{};
  Clock::time_point lastEvents_{};
};

}  // namespace volutrix
