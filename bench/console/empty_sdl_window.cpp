// SPDX-License-Identifier: MIT
// The baseline of corvenal's memory: an empty SDL2 window set up as corvenal sets up its own (full
// screen at the desktop's resolution, SDL's software renderer, a sound device), waiting for SPACE.
#include <SDL.h>

#include <memory>

#include "desktop_window.h"

namespace {

struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_AUDIO) != 0)
    return 1;
  const volutrix::bench::SdlQuit quit;
  const volutrix::bench::WindowHandle window = volutrix::bench::OpenDesktopWindow("empty");
  if (!window)
    return 1;
  const std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
      SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer)
    return 1;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  const SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  SDL_RenderClear(renderer.get());
  SDL_RenderPresent(renderer.get());
  for (SDL_Event event; SDL_WaitEvent(&event) != 0;) {
    if ((event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_SPACE) || event.type == SDL_QUIT)
      break;
  }
  if (audio != 0)
    SDL_CloseAudioDevice(audio);
  return 0;
}
