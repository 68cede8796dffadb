// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "volutrix/command_line/command_line_reply.h"
#include "volutrix/render/output_name.h"
#include "volutrix/render/picture_source.h"
#include "volutrix/render/picture_writer.h"

namespace volutrix::render {

enum class RenderStyle { Vector, Exact };

// The largest side of an output, and the most pictures a command line may ask for: enough for any
// wall, and small enough that no command line makes the program run for days.
inline constexpr int kLargestSide = 32768;
inline constexpr int kLastPicture = 1000000;
inline constexpr std::uint64_t kMostDraws = 100000000000;

// What the command line asks for, checked: every field is within its range and fits the others.
struct RenderOptions {
  PictureSettings picture;  // the first picture; a count makes the ones after it
  int count = 1;
  OutputName output;
  FileKind kind = FileKind::Png;
  RenderStyle style = RenderStyle::Vector;
  std::uint32_t background = 0;  // 0xRRGGBB
  bool force = false;
};

// The options of a run, or the reply that ends the program at once: the help, the version, or one
// line about a command line that asks for nothing sensible, as the other programs give them.
using RenderCommand = CommandLine<RenderOptions>;

// Reads the command line; argv[0] is the program's name and is not read.
RenderCommand ParseRenderCommand(int argc, char** argv);

// The text of --help.
std::string RenderHelp();

}  // namespace volutrix::render
