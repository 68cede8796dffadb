// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <string>

namespace volutrix {

// The key text a key press gives by itself: ENTER and keypad ENTER character 13, ESC 27,
// BACKSPACE 8, TAB 9, Ctrl+letter 1..26, and NUL followed by the PC scan code for cursor,
// function and editing keys. Empty for every other key: a modifier gives nothing, and a key with
// a character gives it through its text event, as the keyboard layout makes it.
std::string KeyDownText(const SDL_Keysym& key);

}  // namespace volutrix
