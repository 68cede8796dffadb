// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <memory>

namespace volutrix {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;

// SDL itself, initialised for as long as this lives.
class SdlLibrary {
 public:
  explicit SdlLibrary(Uint32 subsystems) : ok_(SDL_Init(subsystems) == 0) {}
  ~SdlLibrary() { SDL_Quit(); }
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// An open audio device, closed with its owner; 0 when there is none.
class AudioDevice {
 public:
  AudioDevice() = default;
  explicit AudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~AudioDevice() {
    if (id_ != 0)
      SDL_CloseAudioDevice(id_);
  }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  SDL_AudioDeviceID id() const { return id_; }

 private:
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace volutrix
