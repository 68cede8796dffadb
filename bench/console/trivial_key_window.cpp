// SPDX-License-Identifier: MIT
// The baseline of corvenal's key-to-visible time: a trivial SDL2 program, set up as corvenal sets
// up its window (full screen at the desktop's resolution, its own pixels without a renderer), that
// fills the whole window with the next of two colours at every key press and brings it to the
// display at once. SPACE ends it.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "desktop_window.h"
#include "trivial_key_colours.h"

namespace {

using volutrix::bench::kTrivialKeyColours;

bool Fill(SDL_Window* window, std::uint32_t rgb) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr)
    return false;
  SDL_FillRect(surface, nullptr,
               SDL_MapRGB(surface->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb)));
  return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return 1;
  const volutrix::bench::SdlQuit quit;
  const volutrix::bench::WindowHandle window = volutrix::bench::OpenDesktopWindow("trivial");
  if (!window || !Fill(window.get(), kTrivialKeyColours[0]))
    return 1;
  std::size_t next = 1;
  for (SDL_Event event; SDL_WaitEvent(&event) != 0;) {
    if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_SPACE))
      break;
    if (event.type == SDL_KEYDOWN &&
        !Fill(window.get(), kTrivialKeyColours[next++ % kTrivialKeyColours.size()]))
      return 1;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
      SDL_UpdateWindowSurface(window.get());
  }
  return 0;
}
