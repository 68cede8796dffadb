// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "volutrix/command_line/command_line_reply.h"

namespace volutrix {

// Where the pictures are shown.
enum class ConsoleOutput {
  FullScreen,
  // A resizable window of the program's own, with everything else as on the full screen.
  Window,
  // As a screensaver, in a window that someone else made: the root window (or, at run time, the
  // one the daemon names in XSCREENSAVER_WINDOW) or the window given by id. No title screen, no
  // sound, no keys.
  RootWindow,
  WindowById,
};

// How the command line asks the console program to run. Without options it runs as it always
// does: full screen, title first.
struct ConsoleOptions {
  ConsoleOutput output = ConsoleOutput::FullScreen;
  // With WindowById, the window's id.
  unsigned long windowId = 0;
  // The pictures at the output's own resolution, lines one pixel wide; always so as a
  // screensaver.
  bool sharp = false;
  // The seed of the pictures instead of the clock's; with it, or with printSeeds, a line per
  // picture on standard output tells its number and seed.
  std::optional<std::uint32_t> seed;
  bool printSeeds = false;
  // As a screensaver, how long a complete picture stays (0..60 s) in place of one second.
  std::optional<double> lingerSeconds;
  // A wait after every step of the drawing (0..100000 µs), to watch it grow.
  int delayMicroseconds = 0;
};

// An X window id as a user or a screensaver daemon writes it: decimal or 0x-hexadecimal, nothing
// else around it; nothing for any other text and for 0, which names no window.
std::optional<unsigned long> ParseWindowId(std::string_view text);

// Reads corvenal's command line (argv as main receives it). Every long option may also be written
// with one dash (-root, -window-id 0x2a), as the screensaver daemon writes them. `program` is the
// name the program answers under (corvenal, corvenal-nl).
CommandLine<ConsoleOptions> ParseConsoleCommandLine(std::string_view program, int argc,
                                                    char* const argv[]);

}  // namespace volutrix
