#pragma once

#include "volutrix/console/console_services.h"

namespace volutrix {

// The console program: sets the screen up and draws random fractal spirals one after another under
// keyboard control. Never returns; it ends through EndProgram, on SPACE.
[[noreturn]] void RunConsoleProgram(ConsoleServices& services);

}  // namespace volutrix
