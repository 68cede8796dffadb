// SPDX-License-Identifier: MIT
#pragma once

#include "volutrix/console/console_services.h"
#include "volutrix/console/console_texts.h"

namespace volutrix {

// The title and instructions screen, right after the graphics mode is set: the texts, a ring of
// dots, the jingle, then the prompt blinking every half second until a key is read. That one key
// is thrown away; keys typed after it stay queued for the program.
void ShowTitleScreen(ConsoleServices& services, const ConsoleTexts& texts, float pi);

}  // namespace volutrix
