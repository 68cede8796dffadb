// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "volutrix/platform/console/console_machine.h"
#include "volutrix/platform/console/console_port.h"
#include "volutrix/platform/console/output_surface.h"
#include "volutrix/platform/console/sdl_resources.h"
#include "volutrix/platform/console/sdl_sound.h"
#include "volutrix/platform/process/start_watch.h"

namespace volutrix {

// Where the picture is shown: on the whole screen, or in a resizable window of its own on the
// desktop, first as large as the largest whole multiple of 640x480 that fits in four fifths of it.
// Either way the picture is scaled into it with its shape kept, between black borders.
enum class SdlDisplay { FullScreen, Window };

// The console on a window of SDL2's: a present writes the changed part of the picture, in the
// display's colours and scaled to fit with its shape kept, into the window's own pixels, and
// brings only that part, as far as the screen shows it, to the display.
//
// Opens SDL, its window (hidden until SetGraphicsMode) and, where there is one, a sound device;
// or tells why there is no display. A headless video driver that SDL chose by itself counts as no
// display; one named in SDL_VIDEODRIVER is taken as asked for, and an empty name as none. With
// `sharp`, the pictures are drawn at the window's own resolution once the logical window is in
// force.
//
// From here until SetGraphicsMode has shown the window, a StartWatch keeps SIGINT and SIGTERM
// working and ends a start that takes longer than kSdlStartUpLimit, with a line that `program`
// begins and that names the step the start is still in; once the window is up, either signal is a
// close request. On an X display, losing it ends the program with one line (EndAtDisplayLoss).
std::variant<std::unique_ptr<ConsoleMachine>, std::string> OpenSdlConsole(SdlDisplay display,
                                                                          bool sharp,
                                                                          std::string_view program,
                                                                          std::string_view title);
inline constexpr std::chrono::seconds kSdlStartUpLimit{10};

class SdlWindowPort final : public ConsolePort {
 public:
  // Only OpenSdlConsole makes one.
  struct OpenToken {
    explicit OpenToken() = default;
  };
  explicit SdlWindowPort(OpenToken) {}
  ~SdlWindowPort() override;
  SdlWindowPort(const SdlWindowPort&) = delete;
  SdlWindowPort& operator=(const SdlWindowPort&) = delete;

  // The steps of OpenSdlConsole: the watch first of all, before SDL installs handlers of its own
  // for the two signals; then the display; then the sound.
  void WatchTheStart(std::string_view program);
  std::string OpenDisplay(SdlDisplay display, std::string_view title);
  void OpenSound();

  void Show() override;
  void TakeEvents(int timeoutMilliseconds, PortEvents& events) override;
  void TakeQueuedEvents(PortEvents& events) override;
  void Present(const ConsoleCanvas& canvas, const CanvasChange& change) override;
  OutputSize Size() override;
  Clock::duration RefreshInterval() const override { return refreshInterval_; }
  ConsoleSound* Sound() override { return sound_.get(); }

 private:
  // Tests and benchmarks look inside through it.
  friend class SdlWindowProbe;

  void Record(const SDL_Event& event, PortEvents& events);
  // Sees the window hidden and shown from inside SDL's own handling of it.
  static int WatchWindow(void* port, SDL_Event* event);
  void OnVisibilityEvent(Uint8 windowEvent);
  // Back to full screen once the window has stayed shown for a while.
  void ReturnToFullScreenOnceSettled();
  // The window's own pixels, or none while it cannot be drawn into.
  SDL_Surface* Output();
  // The sharp picture's changed part (all of it with `whole`), 1:1, as far as it can be seen.
  void PresentSharp(const SharpPicture& picture, const CanvasChange& change, bool whole,
                    const SDL_Rect& visible);
  // Brings `area` of the window's pixels to the display.
  void UpdateWindow(const SDL_Rect& area);

  std::unique_ptr<SdlLibrary> sdl_;
  WindowHandle window_;
  std::unique_ptr<SdlSound> sound_;
  // Declared last, so that it stops first: its signals push events into SDL.
  std::unique_ptr<StartWatch> watch_;
  // What the start is doing, for the watch's line; read on the watch's thread.
  std::atomic<const char*> startStep_{"the start"};

  SdlDisplay display_ = SdlDisplay::FullScreen;
  bool shown_ = false;
  Clock::duration refreshInterval_{};
  // Whether the window left full screen while hidden, and when it was last hidden or shown.
  bool fullScreenLeft_ = false;
  Clock::time_point lastVisibilityChange_{};
  OutputSurface output_;
  // The last present could not write the window's pixels: the next one writes them whole.
  bool stale_ = true;
  // All of the picture is to be shown again, as the next events tell.
  bool showAgain_ = false;
  SDL_Rect lastUpdate_ = {0, 0, 0, 0};
  std::uint64_t presents_ = 0;
};

}  // namespace volutrix
