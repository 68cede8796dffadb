// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <memory>

// The window that the baselines of corvenal's costs open as corvenal opens its own: borderless,
// full screen at the desktop's resolution, without the framebuffer's acceleration.
namespace volutrix::bench {

struct SdlQuit {
  ~SdlQuit() { SDL_Quit(); }
};
struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;

// The size when SDL cannot tell the desktop's: corvenal's own screen.
inline constexpr SDL_Rect kWithoutADesktop = {0, 0, 640, 480};

inline WindowHandle OpenDesktopWindow(const char* title) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect desktop = kWithoutADesktop;
  SDL_GetDisplayBounds(0, &desktop);
  return WindowHandle(SDL_CreateWindow(title, desktop.x, desktop.y, desktop.w, desktop.h,
                                       SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

}  // namespace volutrix::bench
