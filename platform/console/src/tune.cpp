// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/tune.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <optional>

namespace volutrix {

namespace {

// Equal temperament from A of octave 2 at 440 Hz.
constexpr double kReferenceFrequency = 440;
constexpr int kReferenceOctave = 2;
constexpr int kSemitonesPerOctave = 12;
constexpr int kSemitoneOfA = 9;
// Semitones above C of the notes A to G.
constexpr int kNoteSemitones[] = {9, 11, 0, 2, 4, 5, 7};

constexpr int kMinLength = 1, kMaxLength = 64;
constexpr int kMinOctave = 0, kMaxOctave = 6;
// A note of length n lasts 240/(tempo·n) seconds, and sounds for 7/8 of it.
constexpr double kWholeNoteBeats = 240;
constexpr double kSoundingPart = 7.0 / 8.0;

constexpr double kAmplitude = 0.25 * 32767;
constexpr double kRampSeconds = 0.002;

// Leaves `at` on the first character that is not a digit; with no digit there, it gives nothing
// and does not move.
std::optional<int> ReadNumber(std::string_view tune, std::size_t& at) {
  if (at >= tune.size() || !std::isdigit(static_cast<unsigned char>(tune[at])))
    return {};
  int number = 0;
  while (at < tune.size() && std::isdigit(static_cast<unsigned char>(tune[at]))) {
    // Capped so that a long run of digits cannot overflow; it is out of range either way.
    number = std::min(number * 10 + (tune[at++] - '0'), 1000);
  }
  return number;
}

}  // namespace

// Reads the tune in one pass, in either letter case, and skips characters it does not know. Length
// and octave changes go into the caller's settings, so they also hold for a later call given the
// same settings.
std::vector<Note> ParseTune(std::string_view tune, TuneSettings& settings) {
  std::vector<Note> notes;
  std::size_t at = 0;
  while (at < tune.size()) {
    const char command = static_cast<char>(std::tolower(static_cast<unsigned char>(tune[at++])));
    if (command == 'l' || command == 'o') {
      const std::optional<int> number = ReadNumber(tune, at);
      if (!number)
        continue;
      // A number out of range has been read past by now, but the setting keeps its old value.
      if (command == 'l' && *number >= kMinLength && *number <= kMaxLength)
        settings.length = *number;
      if (command == 'o' && *number >= kMinOctave && *number <= kMaxOctave)
        settings.octave = *number;
      continue;
    }
    if (command < 'a' || command > 'g')
      continue;
    // Not wrapped at the octave's ends: C flat is -1 and B sharp is 12, which the sum below
    // carries into the neighbouring octave.
    int semitone = kNoteSemitones[command - 'a'];
    if (at < tune.size() && (tune[at] == '+' || tune[at] == '#')) {
      ++semitone;
      ++at;
    } else if (at < tune.size() && tune[at] == '-') {
      --semitone;
      ++at;
    }
    // C of octave 3 gives 3 - 2 + (0 - 9) / 12 = 0.25, so about 523 Hz.
    const double octaves =
        settings.octave - kReferenceOctave + double(semitone - kSemitoneOfA) / kSemitonesPerOctave;
    // Tempo 120 and length 4 give 0.5 s: 0.4375 s of sound and 0.0625 s of rest.
    const double seconds = kWholeNoteBeats / (settings.tempo * settings.length);
    notes.push_back({kReferenceFrequency * std::exp2(octaves), seconds * kSoundingPart,
                     seconds * (1 - kSoundingPart)});
  }
  return notes;
}

double TuneSeconds(const std::vector<Note>& notes) {
  double seconds = 0;
  for (const Note& note : notes)
    seconds += note.soundSeconds + note.restSeconds;
  return seconds;
}

std::vector<std::int16_t> SquareWave(const std::vector<Note>& notes, int sampleRate) {
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(TuneSeconds(notes) * sampleRate) + notes.size() * 2);
  // The tune's own timeline in samples, so that rounding never adds up from note to note.
  double end = 0;
  for (const Note& note : notes) {
    // Equals samples.size() here, because the note before was filled up to the same rounded `end`.
    const auto soundStart = static_cast<std::size_t>(std::lround(end));
    end += note.soundSeconds * sampleRate;
    const auto soundEnd = static_cast<std::size_t>(std::lround(end));
    end += note.restSeconds * sampleRate;
    const auto restEnd = static_cast<std::size_t>(std::lround(end));
    // About 88 samples at 44100 Hz; the floor of 1 keeps the division below sound at very low
    // rates.
    const double ramp = std::max(1.0, kRampSeconds * sampleRate);
    const double phaseStep = note.frequency / sampleRate;
    double phase = 0;
    for (std::size_t i = soundStart; i < soundEnd; ++i) {
      // Zero on the note's first and last sample, so the wave rises from silence and falls back to
      // it without a click.
      const double fromEdge = double(std::min(i - soundStart, soundEnd - 1 - i));
      const double envelope = std::min(1.0, fromEdge / ramp);
      samples.push_back(static_cast<std::int16_t>((phase < 0.5 ? 1 : -1) * kAmplitude * envelope));
      phase += phaseStep;
      // Keeps the phase from 0 up to 1, so that the test against 0.5 splits each period into equal
      // halves.
      phase -= std::floor(phase);
    }
    // Adds the rest as zeros and brings the count level with the timeline for the next note.
    samples.resize(restEnd, 0);
  }
  return samples;
}

}  // namespace volutrix
