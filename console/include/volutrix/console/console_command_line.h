// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "volutrix/command_line/command_line_reply.h"

namespace volutrix {

// How the command line asks the console program to run. Without options it runs as it always
// does: full screen, title first.
struct ConsoleOptions {};

// Reads corvenal's command line (argv as main receives it) with getopt_long. `program` is the name
// the program answers under (corvenal, corvenal-nl). Not reentrant: getopt keeps its place in
// globals, which this resets on every call.
CommandLine<ConsoleOptions> ParseConsoleCommandLine(std::string_view program, int argc,
                                                    char* const argv[]);

}  // namespace volutrix
