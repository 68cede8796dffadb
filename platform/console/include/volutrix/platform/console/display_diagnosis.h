// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace volutrix {

// Why SDL could not open a display, in words a user can act on. SDL itself only says that a driver
// is "not available"; these look at what that driver needed.

// The X display `name` (DISPLAY's value, never empty): the descriptors ran out, no server answers,
// or the screen it names does not exist.
std::string WhyNoXDisplay(const std::string& name);

// The video driver `driver` that SDL_VIDEODRIVER asks for did not start; `sdlReason` is what SDL
// said of it.
std::string WhyNamedDriverFailed(const std::string& driver, const std::string& sdlReason);

}  // namespace volutrix
