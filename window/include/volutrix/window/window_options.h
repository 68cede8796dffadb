// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "volutrix/command_line/line_sink.h"

namespace volutrix::window {

// How the command line asks the windowed program to run. Without options it runs as it always
// does.
struct WindowOptions {
  // The seed of the pictures instead of the clock's; with it, or with printSeeds, a line per
  // fractal picture on standard output tells how to make it again.
  std::optional<std::uint32_t> seed;
  bool printSeeds = false;
};

// Which pictures the window draws, and where it tells them: with a seed the generator is seeded
// with it; with a place for seed lines, every fractal picture as it begins tells
// "picture K seed N draws D branching B resolution R size WxH" there: its number among the fractal
// pictures, the draws the generator gave before it, the sliders and the drawing area in pixels
// at 96 dots per inch, all that volutrix-render needs to make it again.
struct PictureSeeds {
  std::optional<std::uint32_t> seed;
  LineSink* lines = nullptr;
};

}  // namespace volutrix::window
