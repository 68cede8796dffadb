// SPDX-License-Identifier: MIT
#pragma once

namespace volutrix::window {

// How the command line asks the windowed program to run. Without options it runs as it always
// does.
struct WindowOptions {};

}  // namespace volutrix::window
