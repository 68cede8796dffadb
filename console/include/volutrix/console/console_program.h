// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "volutrix/command_line/line_sink.h"
#include "volutrix/console/console_services.h"
#include "volutrix/console/console_texts.h"
#include "volutrix/geometry/random_source.h"

namespace volutrix {

// How the program begins. A screensaver's window belongs to the daemon that made it, which owns
// the keyboard too: there the pictures start at once, with no title screen and its jingle.
enum class ConsoleStart { WithTitleScreen, StraightToPictures };

// Which pictures the program draws, and where it tells them: with a seed the pictures' random
// source is seeded with it instead of the clock (ConsoleSeedOfClock); with a place for seed lines,
// every picture as it begins tells "picture K seed N" there, K counting from 1, so that it can be
// made again. Without a seed, `apart` (when not 0) is mixed into the clock's seed
// (ConsoleSeedApart), so that programs started at the same moment draw apart.
struct PictureSeeds {
  std::optional<std::uint32_t> seed;
  LineSink* lines = nullptr;
  std::uint64_t apart = 0;
};

// How the pictures go by, when not as always: a complete picture stays `lingerSeconds` (in place of
// the pause of a second that a key ends), and every step of the drawing, one segment on every
// arm, is followed by a wait of `stepDelaySeconds`, for eyes that want to watch it grow.
struct PicturePace {
  std::optional<double> lingerSeconds;
  double stepDelaySeconds = 0;
};

// The console program: sets the screen up, shows the title screen (unless it starts straight with
// the pictures) and draws random fractal spirals one after another under keyboard control, with
// the texts of the build's language. Never returns; it ends through EndProgram, on SPACE.
[[noreturn]] void RunConsoleProgram(ConsoleServices& services, const ConsoleTexts& texts,
                                    ConsoleStart start = ConsoleStart::WithTitleScreen,
                                    const PictureSeeds& seeds = {}, const PicturePace& pace = {});

// The same program with its pictures drawn from `random` instead of corvenal's ConsoleRandom. It
// seeds `random` once, before the screen is set up, and draws from nothing else.
[[noreturn]] void RunConsoleProgram(ConsoleServices& services, const ConsoleTexts& texts,
                                    ConsoleStart start, const PictureSeeds& seeds,
                                    SeededRandom<std::uint32_t>& random,
                                    const PicturePace& pace = {});

}  // namespace volutrix
