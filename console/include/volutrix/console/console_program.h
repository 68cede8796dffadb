// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/console/console_services.h"
#include "volutrix/console/console_texts.h"

namespace volutrix {

// The console program: sets the screen up, shows the title screen and draws random fractal spirals
// one after another under keyboard control, with the texts of the build's language. Never
// returns; it ends through EndProgram, on SPACE.
[[noreturn]] void RunConsoleProgram(ConsoleServices& services, const ConsoleTexts& texts);

}  // namespace volutrix
