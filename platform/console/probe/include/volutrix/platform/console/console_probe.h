// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <cstdint>

#include "volutrix/platform/console/console_machine.h"
#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/sdl_window_port.h"

namespace volutrix {

// For tests and benchmarks: a look inside a console machine, and the moments of its presents.
class ConsoleProbe {
 public:
  explicit ConsoleProbe(ConsoleMachine& machine) : machine_(machine) {}

  // The 640x480 picture in memory.
  const ConsoleScreen& screen() const { return machine_.canvas_.screen(); }
  bool hasSound() const { return machine_.port_->Sound() != nullptr; }
  // Brings the whole picture to the output now, as after an exposure.
  void Present() { machine_.Present(true); }
  // Brings what changed since the last present to the output now, as before a wait.
  void PresentIfChanged() { machine_.Present(false); }

 protected:
  ConsolePort& port() { return *machine_.port_; }

 private:
  ConsoleMachine& machine_;
};

// The same for a console machine on SDL's window port, and what that port brought to the display.
class SdlWindowProbe : public ConsoleProbe {
 public:
  // `machine` must be one that OpenSdlConsole made.
  explicit SdlWindowProbe(ConsoleMachine& machine)
      : ConsoleProbe(machine), port_(static_cast<SdlWindowPort&>(port())) {}

  SDL_Window* window() const { return port_.window_.get(); }
  // How many presents brought something to the display.
  std::uint64_t presentCount() const { return port_.presents_; }
  // The part of the window that the last present brought to the display.
  const SDL_Rect& lastUpdate() const { return port_.lastUpdate_; }
  // The colour (0xRRGGBB) that the display shows for a pixel of the picture, read back from SDL
  // after a whole present.
  Uint32 PresentedColour(int x, int y);

 private:
  SdlWindowPort& port_;
};

}  // namespace volutrix
