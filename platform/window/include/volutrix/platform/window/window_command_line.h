// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/command_line/command_line_reply.h"
#include "volutrix/window/window_options.h"

namespace volutrix::platform {

// Reads brisan's command line (argv as main receives it) with Qt's parser, before any Qt
// application exists, so that --help, --version and a wrong option never need a display. Of Qt's
// own options brisan keeps -platform and -display (also written with two dashes); they are left in
// argv for the toolkit, and every other Qt option is refused like any unknown one.
CommandLine<window::WindowOptions> ParseWindowCommandLine(int argc, const char* const argv[]);

}  // namespace volutrix::platform
