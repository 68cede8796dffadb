// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "volutrix/platform/console/console_port.h"
#include "volutrix/platform/console/sdl_resources.h"

namespace volutrix {

// Tunes as a square wave through SDL's default sound device, which is open only while a tune
// sounds: SDL keeps a paused device busy with silence.
class SdlSound final : public ConsoleSound {
 public:
  // The sound device, left open for the jingle that comes at once; none where no device opens,
  // and then SDL's sound is closed again.
  static std::unique_ptr<SdlSound> Open();
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  bool Start(const std::vector<Note>& notes) override;
  Clock::duration PlayingOut() override;
  void Rest() override;

 private:
  SdlSound() = default;
  // Opens the device, paused; false when none opens now.
  bool OpenDevice();

  std::unique_ptr<AudioDevice> audio_;
  // The device's rate and buffer as last opened.
  int sampleRate_ = 0;
  int deviceBufferSamples_ = 0;
};

}  // namespace volutrix
