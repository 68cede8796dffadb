// SPDX-License-Identifier: MIT
#include "soak_services.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

#include "support/resident_memory.h"

namespace volutrix::testing {

namespace {

// The pictures of a run after its warm-up, split in three: random keys, a flood, the held key.
constexpr int kRunThirds = 3;

}  // namespace

SoakServices::SoakServices(ConsoleServices& services, KeyFeeder& feeder,
                           const SoakSettings& settings)
    : services_(services),
      feeder_(feeder),
      settings_(settings),
      floodsAt_{
          settings.warmUpPictures / 2,
          settings.warmUpPictures + (settings.pictures - settings.warmUpPictures) / kRunThirds},
      holdAt_(settings.warmUpPictures +
              2 * (settings.pictures - settings.warmUpPictures) / kRunThirds),
      random_(settings.seed) {
  figures_.leastTuneOvertime = std::numeric_limits<double>::infinity();
  figures_.mostTuneOvertime = -std::numeric_limits<double>::infinity();
}

void SoakServices::ClearScreen() {
  // Each picture starts on a cleared screen; so does the title screen's end.
  pictureCompleted_ = false;
  ++figures_.picturesStarted;
  services_.ClearScreen();
}

std::string SoakServices::PollKey() {
  if (floods_ < floodsAt_.size() && settings_.floodKeys > 0 &&
      figures_.completePictures >= floodsAt_.at(floods_)) {
    // Pushed from within the poll, so that the whole flood is in SDL's queue when the backend
    // next looks at it: the key queue then holds all it can, and the keys read until it runs dry
    // are exactly what it kept.
    feeder_.Flood(settings_.floodKeys);
    ++floods_;
    flooding_ = true;
    figures_.floodKeysRead.push_back(0);
  }
  std::string key = services_.PollKey();
  if (key.empty()) {
    keyRun_ = 0;
    if (flooding_) {
      flooding_ = false;
      feeder_.Resume();
    }
    return key;
  }
  ++figures_.keysRead;
  const auto sent = feeder_.counts();
  const std::uint64_t pressed = sent.keys + sent.repeats;
  if (keyRun_++ == 0) {
    // This key was pending before the run began, so it is not one pressed during it.
    pressedAtRunStart_ = pressed;
  }
  const std::uint64_t pressedDuringRun = pressed - pressedAtRunStart_;
  if (keyRun_ > pressedDuringRun)
    figures_.longestKeyBacklog = std::max(figures_.longestKeyBacklog, keyRun_ - pressedDuringRun);
  if (flooding_)
    ++figures_.floodKeysRead.back();
  figures_.lastKey = key;
  return key;
}

void SoakServices::PauseSeconds(int seconds) {
  if (seconds == 0)
    ++figures_.waitsForAKey;
  if (!pictureCompleted_) {
    pictureCompleted_ = true;
    OnCompletePicture();
  }
  if (figures_.completePictures >= settings_.pictures) {
    feeder_.End();
  } else {
    AnswerPause(seconds);
  }
  services_.PauseSeconds(seconds);
}

void SoakServices::OnCompletePicture() {
  ++figures_.completePictures;
  SampleMemory();
  if (figures_.completePictures == holdAt_ && settings_.holdSeconds > 0)
    feeder_.Hold(settings_.holdSeconds);
}

void SoakServices::AnswerPause(int seconds) {
  using Press = KeyFeeder::Press;
  // The first complete picture is answered with ENTER, so that waiting is switched on early.
  if (figures_.completePictures == 1) {
    feeder_.PressSoon(Press::Enter);
    return;
  }
  // Without waiting, mostly a modifier, which ends the pause at once and leaves nothing to read;
  // now and then ENTER, or a key that abandons the next picture at its first step.
  constexpr std::array kPauseAnswers = {Press::Modifier, Press::Modifier, Press::Modifier,
                                        Press::Modifier, Press::Enter,    Press::Other};
  // A wait for a key gets any of the three alike.
  constexpr std::array kWaitAnswers = {Press::Modifier, Press::Enter, Press::Other};
  const auto pickFrom = [this](const auto& answers) {
    std::uniform_int_distribution<std::size_t> pick(0, answers.size() - 1);
    return answers.at(pick(random_));
  };
  feeder_.PressSoon(seconds == 0 ? pickFrom(kWaitAnswers) : pickFrom(kPauseAnswers));
}

void SoakServices::PlayTune(std::string_view tune) {
  const double length = TuneSeconds(ParseTune(tune, tuneSettings_));
  const auto start = std::chrono::steady_clock::now();
  services_.PlayTune(tune);
  const double taken =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++figures_.tunesPlayed;
  figures_.leastTuneOvertime = std::min(figures_.leastTuneOvertime, taken - length);
  figures_.mostTuneOvertime = std::max(figures_.mostTuneOvertime, taken - length);
}

void SoakServices::EndProgram() {
  // The feeder stops before SDL closes, and the last figure is taken before the backend lets go.
  feeder_.Stop();
  figures_.residentFinal = ResidentBytesNow();
  services_.EndProgram();
  // The backend's EndProgram ends by throwing; were it ever to return, the program still ends.
  throw ProgramEnd{0};
}

void SoakServices::SampleMemory() {
  const std::size_t resident = ResidentBytesNow();
  figures_.residentPeak = std::max(figures_.residentPeak, resident);
  if (figures_.completePictures == settings_.warmUpPictures)
    figures_.residentAfterWarmUp = resident;
  if (figures_.completePictures >= settings_.warmUpPictures)
    figures_.residentPeakAfterWarmUp = std::max(figures_.residentPeakAfterWarmUp, resident);
}

}  // namespace volutrix::testing
