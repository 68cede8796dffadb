// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "key_feeder.h"
#include "soak_settings.h"
#include "volutrix/console/console_services.h"
#include "volutrix/platform/console/tune.h"

namespace volutrix::testing {

// The real console services, seen through a thin layer that counts what the program does, samples
// the resident memory at every complete picture and tells the key feeder when to act: a press
// soon after every pause begins, the floods and the held key at their pictures, SPACE at the end.
//
// A picture is complete at its first pause: the one-second pause without waiting, or the wait for
// a key after the tone. Later waits of the same picture (after a modifier) do not count again.
class SoakServices final : public ConsoleServices {
 public:
  SoakServices(ConsoleServices& services, KeyFeeder& feeder, const SoakSettings& settings);

  void SetGraphicsMode() override { services_.SetGraphicsMode(); }
  void SetColour(PaletteColour colour) override { services_.SetColour(colour); }
  void MoveCursor(int row, int column) override { services_.MoveCursor(row, column); }
  void PrintLine(std::string_view text) override { services_.PrintLine(text); }
  void ClearScreen() override;
  void SetLogicalWindow() override { services_.SetLogicalWindow(); }
  void PlotPoint(float x, float y, PaletteColour colour) override {
    services_.PlotPoint(x, y, colour);
  }
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) override {
    services_.DrawLine(x1, y1, x2, y2, colour);
  }
  std::string PollKey() override;
  double ClockSeconds() override { return services_.ClockSeconds(); }
  void PauseSeconds(int seconds) override;
  void WaitSeconds(double seconds) override { services_.WaitSeconds(seconds); }
  void PlayTune(std::string_view tune) override;
  [[noreturn]] void EndProgram() override;

  struct Figures {
    int completePictures = 0;
    int picturesStarted = 0;
    int waitsForAKey = 0;
    std::uint64_t keysRead = 0;
    // The most keys the program read one after another with none pending between them, beyond
    // those pressed while it read them: what the queue held at the start of such a run. A run
    // may be longer on a slow machine, where a held key's repeats come as fast as it reads.
    std::uint64_t longestKeyBacklog = 0;
    // For each flood, the keys read from it on until the queue ran dry.
    std::vector<std::uint64_t> floodKeysRead;
    std::string lastKey;
    int tunesPlayed = 0;
    // How much longer than its notes the shortest and the longest tune took, in seconds.
    double leastTuneOvertime = 0;
    double mostTuneOvertime = 0;
    std::size_t residentAfterWarmUp = 0;
    std::size_t residentPeakAfterWarmUp = 0;
    std::size_t residentPeak = 0;
    std::size_t residentFinal = 0;
  };
  const Figures& figures() const { return figures_; }

 private:
  void OnCompletePicture();
  void AnswerPause(int seconds);
  void SampleMemory();

  ConsoleServices& services_;
  KeyFeeder& feeder_;
  const SoakSettings settings_;
  // The first flood, in the warm-up, brings SDL's pool of queue entries to its largest; the
  // second, after it, shows that a flood costs no memory once that pool is made.
  const std::array<int, 2> floodsAt_;
  const int holdAt_;
  std::mt19937 random_;
  TuneSettings tuneSettings_;
  bool pictureCompleted_ = false;
  std::size_t floods_ = 0;
  bool flooding_ = false;
  std::uint64_t keyRun_ = 0;
  // Keys and repeats the feeder had pressed when the run of keys read began.
  std::uint64_t pressedAtRunStart_ = 0;
  Figures figures_;
};

}  // namespace volutrix::testing
