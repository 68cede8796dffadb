// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <atomic>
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
#include "volutrix/platform/console/key_queue.h"
#include "volutrix/platform/console/output_bound.h"
#include "volutrix/platform/console/output_surface.h"
#include "volutrix/platform/console/sdl_resources.h"
#include "volutrix/platform/console/tune.h"
#include "volutrix/platform/process/start_watch.h"

namespace volutrix {

// ConsoleServices on SDL2: the 640x480 indexed picture lives in memory and is written, in the
// display's colours and scaled to fit with its shape kept, straight into the full-screen window's
// own pixels as it is painted; a present brings only the part that changed, and only what the
// screen can show, to the display.
class SdlConsoleServices final : public ConsoleServices {
 public:
  using Clock = std::chrono::steady_clock;

  // Where the picture is shown: on the whole screen, or in a resizable window of its own on the
  // desktop, first as large as the largest whole multiple of 640x480 that fits in four fifths of
  // it. Either way the picture is scaled into it with its shape kept, between black borders.
  enum class Display { FullScreen, Window };
  // How the pictures are drawn: into the 640x480 screen and scaled up with it, or sharp, at the
  // output's own resolution once the logical window is in force (ConsoleCanvas).
  enum class Lines { Scaled, Sharp };

  // Opens SDL, its window (hidden until SetGraphicsMode) and, where there is one, a sound device;
  // or tells why there is no display. A headless video driver that SDL chose by itself counts as
  // no display; one named in SDL_VIDEODRIVER is taken as asked for, and an empty name as none.
  //
  // From here until SetGraphicsMode has shown the window, a StartWatch keeps SIGINT and SIGTERM
  // working and ends a start that takes longer than kStartUpLimit, with a line that `program`
  // begins and that names the step the start is still in; once the window is up, either signal is
  // a close request. On an X display, losing it ends the program with one line (EndAtDisplayLoss).
  static std::variant<std::unique_ptr<SdlConsoleServices>, std::string> Open(
      Display display = Display::FullScreen, Lines lines = Lines::Scaled,
      std::string_view program = "corvenal");
  static constexpr std::chrono::seconds kStartUpLimit{10};

  // Only Open makes one.
  struct OpenToken {
    explicit OpenToken() = default;
  };
  SdlConsoleServices(OpenToken, Lines lines) : canvas_(lines == Lines::Sharp) {}
  ~SdlConsoleServices() override;
  SdlConsoleServices(const SdlConsoleServices&) = delete;
  SdlConsoleServices& operator=(const SdlConsoleServices&) = delete;

  void SetGraphicsMode() override;
  void SetColour(PaletteColour colour) override { canvas_.SetColour(colour); }
  void MoveCursor(int row, int column) override { canvas_.MoveCursor(row, column); }
  void PrintLine(std::string_view text) override {
    canvas_.PrintLine(text);
    WriteChanged();
  }
  void ClearScreen() override;
  void SetLogicalWindow() override;
  void PlotPoint(float x, float y, PaletteColour colour) override {
    canvas_.PlotPoint(x, y, colour);
    WriteChanged();
  }
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) override {
    if (outputCurrent_) {
      // The window's pixels are painted with the screen's, line by line.
      canvas_.DrawLine(x1, y1, x2, y2, colour, output_);
      unshown_ = raster::Union(unshown_, canvas_.screen().TakeChanged());
      return;
    }
    canvas_.DrawLine(x1, y1, x2, y2, colour);
  }
  std::string PollKey() override;
  double ClockSeconds() override;
  void PauseSeconds(int seconds) override;
  void WaitSeconds(double seconds) override;
  void PlayTune(std::string_view tune) override;
  [[noreturn]] void EndProgram() override;

  // For tests and benchmarks: the picture in memory, and whether there is a sound device.
  const ConsoleScreen& screen() const { return canvas_.screen(); }
  bool hasSound() const { return sampleRate_ > 0; }
  std::uint64_t presentCount() const { return presents_; }
  // The part of the window that the last present brought to the display.
  const SDL_Rect& lastUpdate() const { return lastUpdate_; }
  // The colour (0xRRGGBB) that the display shows for a pixel of the picture, read back from SDL.
  Uint32 PresentedColour(int x, int y);
  // Brings the whole picture to the window now, as after an exposure.
  void Present();
  // Brings what changed since the last present to the display now, as before a wait.
  void PresentIfChanged();
  SDL_Window* window() const { return window_.get(); }

 private:
  std::string OpenDisplay(Display display);
  void OpenSound();
  // Opens the sound device, paused; false when none opens now.
  bool OpenSoundDevice();

  // A tune's samples into the sound device, opened for it; false when nothing will sound.
  bool StartSound(const std::vector<Note>& notes);
  // Lets the tune's last samples play out and closes the device until the next tune.
  void RestSound();

  // Takes every pending SDL event into the key queue and the window's state.
  void PumpEvents();
  void TakeQueuedEvents();
  void HandleEvent(const SDL_Event& event);
  // Waits on events until `deadline`, or, with `untilPress`, until a key press after the call.
  void WaitUntil(Clock::time_point deadline, bool untilPress);
  // Sees the window hidden and shown from inside SDL's own handling of it.
  static int WatchWindow(void* services, SDL_Event* event);
  void OnVisibilityEvent(Uint8 windowEvent);
  // Back to full screen once the window has stayed shown for a while.
  void ReturnToFullScreenOnceSettled();
  // Brings what was written into the window's pixels since the last present to the display; with
  // `whole`, or when those pixels cannot be relied on, writes the whole picture and its borders
  // first. Only what the screen shows is written.
  void PresentWindow(bool whole);
  // The window's own pixels, or none while it cannot be drawn into.
  SDL_Surface* Output();
  // The sharp picture's changed part (all of it with `whole`), 1:1, as far as it can be seen.
  void PresentSharp(const SDL_Rect& visible, bool whole);
  // Writes what was painted into the screen since the last call into the window's pixels, while
  // they show the screen as it is.
  void WriteChanged();
  // Brings `area` of the window's pixels to the display.
  void UpdateWindow(const SDL_Rect& area);
  // A pause comes when a picture is complete and on the display, and what follows it is nearly
  // always a cleared screen and a new picture: the window's pixels are cleared while the program
  // waits, so that the key that ends the wait finds that work done.
  void EraseAhead();
  // The window's pixels can no longer be relied on to show the screen, cleared or not.
  void ForgetOutput();

  std::unique_ptr<SdlLibrary> sdl_;
  // Declared after SDL, so that it stops before SDL does: its signals push events into SDL.
  std::unique_ptr<StartWatch> watch_;
  // What the start is doing, for the watch's line; read on the watch's thread.
  std::atomic<const char*> startStep_{"the start"};
  WindowHandle window_;
  // Open only while it has something to play: SDL keeps a paused device busy with silence.
  std::unique_ptr<AudioDevice> audio_;
  // The device's rate and buffer as last opened; a rate of 0 means there is no sound device.
  int sampleRate_ = 0;
  int deviceBufferSamples_ = 0;

  ConsoleCanvas canvas_;
  KeyQueue keys_;
  // Every key press counts here, a modifier's included: a pause ends when it moves.
  std::uint64_t presses_ = 0;
  TuneSettings tuneSettings_;

  Display display_ = Display::FullScreen;
  bool shown_ = false;
  Clock::duration refreshInterval_{};
  Clock::time_point lastPresent_{};
  bool presentPutOff_ = false;
  // Whether the window left full screen while hidden, and when it was last hidden or shown.
  bool fullScreenLeft_ = false;
  Clock::time_point lastVisibilityChange_{};
  OutputSurface output_;
  // Whether the window's pixels show the 640x480 screen as it is in memory, so that what is
  // painted goes there at once. Anything that may have changed those pixels or made them unseen
  // (a window event, a new surface, the sharp picture) ends it until the next whole present; the
  // clearing ahead of a pause ends it until the screen is cleared too.
  bool outputCurrent_ = false;
  // While the window's pixels show the screen cleared, though the screen still holds its
  // picture: the part of the screen cleared there and not yet brought to the display.
  std::optional<raster::PixelBox> erasedAhead_;
  // The part of the screen written into the window's pixels and not yet brought to the display.
  raster::PixelBox unshown_;
  SDL_Rect lastUpdate_ = {0, 0, 0, 0};
  Clock::time_point lastPump_{};
  std::uint64_t presents_ = 0;
};

}  // namespace volutrix
