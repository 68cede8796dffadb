// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "volutrix/platform/console/console_machine.h"
#include "volutrix/platform/console/sdl_window_port.h"

namespace volutrix::testing {

// Names SDL's headless drivers outright, so that SDL never picks one silently, nor a real display
// or sound card of the machine the tests run on.
inline void UseHeadlessSdl(const char* audioDriver = "dummy") {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", audioDriver, 1);
}

// The console machine on SDL's full-screen window as corvenal opens it, or why there is none.
inline std::variant<std::unique_ptr<ConsoleMachine>, std::string> OpenSdlConsoleForTests() {
  return OpenSdlConsole(SdlDisplay::FullScreen, false, "corvenal-test", "corvenal-test");
}

}  // namespace volutrix::testing
