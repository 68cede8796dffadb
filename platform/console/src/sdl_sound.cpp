// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "volutrix/platform/console/standard_error_held_back.h"

namespace volutrix {

namespace {

constexpr int kSampleRate = 44100;
constexpr Uint16 kSoundBufferSamples = 512;
// How long a tune's last samples may take to leave the queue once its time is up.
constexpr auto kSoundDrainAllowance = std::chrono::milliseconds(250);

}  // namespace

std::unique_ptr<SdlSound> SdlSound::Open() {
  // The sound libraries that SDL tries write their own complaints about a missing sound card to
  // standard error; without a sound device the tunes keep their time in silence by design.
  const StandardErrorHeldBack quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return nullptr;
  std::unique_ptr<SdlSound> sound(new SdlSound);
  if (!sound->OpenDevice()) {
    // Its threads would go on looking for devices that nothing will use, and ending the program
    // would wait for the one that happens to be looking then.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return sound;
}

SdlSound::~SdlSound() = default;

bool SdlSound::OpenDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kSoundBufferSamples;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (id == 0)
    return false;
  audio_ = std::make_unique<AudioDevice>(id);
  sampleRate_ = obtained.freq;
  deviceBufferSamples_ = obtained.samples;
  return true;
}

bool SdlSound::Start(const std::vector<Note>& notes) {
  // Made before the device comes back: from its opening to its running, its thread plays silence.
  const std::vector<std::int16_t> samples = SquareWave(notes, sampleRate_);
  if (!audio_) {
    const StandardErrorHeldBack quiet;
    if (!OpenDevice())
      return false;
  }
  // Queued before the device runs, so that the tune's first sample is the first it plays.
  SDL_QueueAudio(audio_->id(), samples.data(),
                 static_cast<Uint32>(samples.size() * sizeof samples[0]));
  SDL_PauseAudioDevice(audio_->id(), 0);
  return true;
}

ConsoleSound::Clock::duration SdlSound::PlayingOut() {
  // A tune's last samples may still be in the queue when its time is up, and the last buffer the
  // device took from it is still playing when the queue is empty.
  const double queuedSamples =
      double(SDL_GetQueuedAudioSize(audio_->id())) / double(sizeof(std::int16_t));
  const auto queued = std::min(std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(queuedSamples / sampleRate_)),
                               std::chrono::duration_cast<Clock::duration>(kSoundDrainAllowance));
  return queued + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(double(deviceBufferSamples_) / sampleRate_));
}

void SdlSound::Rest() {
  audio_.reset();
}

}  // namespace volutrix
