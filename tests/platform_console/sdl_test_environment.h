// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>

namespace volutrix::testing {

// Names SDL's headless drivers outright, so that SDL never picks one silently, nor a real display
// or sound card of the machine the tests run on.
inline void UseHeadlessSdl(const char* audioDriver = "dummy") {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", audioDriver, 1);
}

}  // namespace volutrix::testing
