// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/key_translation.h"

#include <array>
#include <utility>

namespace volutrix {

namespace {

constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr char kTab = 9;

// The PC scan codes that follow NUL in the text of a key without a character.
constexpr std::array<std::pair<SDL_Keycode, char>, 22> kScanCodes = {{
    {SDLK_UP, 72},     {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},      {SDLK_DOWN, 80},
    {SDLK_F1, 59},     {SDLK_F2, 60},     {SDLK_F3, 61},         {SDLK_F4, 62},
    {SDLK_F5, 63},     {SDLK_F6, 64},     {SDLK_F7, 65},         {SDLK_F8, 66},
    {SDLK_F9, 67},     {SDLK_F10, 68},    {SDLK_F11, char(133)}, {SDLK_F12, char(134)},
    {SDLK_HOME, 71},   {SDLK_END, 79},    {SDLK_PAGEUP, 73},     {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
}};

// With Num Lock off the keypad's digits are its cursor and editing keys, as on a PC; with it on
// they make their digits as text.
constexpr std::array<std::pair<SDL_Keycode, char>, 10> kKeypadScanCodes = {{
    {SDLK_KP_8, 72},
    {SDLK_KP_4, 75},
    {SDLK_KP_6, 77},
    {SDLK_KP_2, 80},
    {SDLK_KP_7, 71},
    {SDLK_KP_1, 79},
    {SDLK_KP_9, 73},
    {SDLK_KP_3, 81},
    {SDLK_KP_0, 82},
    {SDLK_KP_PERIOD, 83},
}};

}  // namespace

std::string KeyDownText(const SDL_Keysym& key) {
  for (const auto& [code, scan] : kScanCodes) {
    if (key.sym == code)
      return std::string{'\0', scan};
  }
  if ((key.mod & KMOD_NUM) == 0) {
    for (const auto& [code, scan] : kKeypadScanCodes) {
      if (key.sym == code)
        return std::string{'\0', scan};
    }
  }
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return std::string(1, kEnter);
    case SDLK_ESCAPE:
      return std::string(1, kEscape);
    case SDLK_BACKSPACE:
      return std::string(1, kBackspace);
    case SDLK_TAB:
      return std::string(1, kTab);
    default:
      break;
  }
  // Ctrl+letter makes no text event, so its control character comes from the key itself.
  if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    return std::string(1, static_cast<char>(key.sym - SDLK_a + 1));
  }
  return {};
}

}  // namespace volutrix
