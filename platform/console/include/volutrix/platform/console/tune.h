// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace volutrix {

// One note of a tune: it sounds at `frequency` for `soundSeconds`, then is silent for
// `restSeconds`.
struct Note {
  double frequency = 0;
  double soundSeconds = 0;
  double restSeconds = 0;
};

// The settings of the music macro language that carry over from one tune to the next.
struct TuneSettings {
  int tempo = 120;  // quarter notes per minute
  int length = 4;   // 1/length of a whole note
  int octave = 4;
};

// Reads a tune in the music macro language: L n (1..64), O n (0..6), notes A to G in either case
// with "+" or "#" for sharp and "-" for flat. Everything else is skipped, as are L and O with a
// number out of range. `settings` keeps the octave and length for later tunes.
std::vector<Note> ParseTune(std::string_view tune, TuneSettings& settings);

double TuneSeconds(const std::vector<Note>& notes);

// A square wave, like a PC speaker's, of the notes at `sampleRate`: a fractional phase keeps every
// pitch exact, and a short ramp at each edge of a sounding note keeps it from clicking.
std::vector<std::int16_t> SquareWave(const std::vector<Note>& notes, int sampleRate);

}  // namespace volutrix
