// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "volutrix/geometry/colours.h"

namespace volutrix {

// EndProgram ends the program by throwing this, so that every owner on the way out releases what
// it holds; only the program's entry point catches it, and returns `status` from main.
struct ProgramEnd {
  int status = 0;
};

// The console edition's whole contact with the machine: a 640x480 16-colour display with an 80x30
// grid of 8x16 text cells, a keyboard queue, a clock, pauses and a tone player. The program flow
// sees nothing else of the machine.
class ConsoleServices {
 public:
  virtual ~ConsoleServices() = default;

  // Shows the 640x480 16-colour screen, cleared to colour 0 with the standard PC palette, text in
  // 80x30 cells of 8x16 pixels and pixel coordinates in force (y downward).
  virtual void SetGraphicsMode() = 0;

  // Sets the colour of later text.
  virtual void SetColour(PaletteColour colour) = 0;

  // Puts the text cursor at row 1..30, column 1..80; values outside are held at the nearest edge.
  virtual void MoveCursor(int row, int column) = 0;

  // Paints the text from the cursor, each cell its glyph in the current colour on colour 0, then
  // puts the cursor at column 1 of the next row (the last row stays the last). Text past column 80
  // is not shown and never wraps.
  virtual void PrintLine(std::string_view text) = 0;

  // Paints the whole screen in colour 0 and puts the cursor at row 1, column 1. The coordinates in
  // force stay in force.
  virtual void ClearScreen() = 0;

  // Puts the logical window in force: x from -320 to 320 over pixel columns 0..639, y from -240 to
  // 240 over pixel rows 479..0, so that y grows upward and (0, 0) lands on pixel (320, 240).
  virtual void SetLogicalWindow() = 0;

  // Paints one point in the coordinates in force; a point off the screen paints nothing.
  virtual void PlotPoint(float x, float y, PaletteColour colour) = 0;

  // Paints a solid line in the coordinates in force, both ends included, clipped at the screen's
  // edge: only its pixels on the screen are painted, however far off its ends lie.
  virtual void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) = 0;

  // Never waits. Empty when no key is pending, else it takes the oldest key: a key with a
  // character gives that character (SPACE " ", ENTER character 13), cursor and function keys give
  // NUL and the key's PC scan code. A modifier alone gives nothing.
  virtual std::string PollKey() = 0;

  // Local time in seconds since midnight, starting again at 0 at midnight.
  virtual double ClockSeconds() = 0;

  // Returns after `seconds` seconds or at the next key press, whichever comes first; with 0, only
  // at the next key press. Any press counts, a modifier's included, but a key already pending when
  // it is called does not end it. The key that ends it stays pending; a negative time returns at
  // once. What has been drawn is on the screen while it waits.
  virtual void PauseSeconds(int seconds) = 0;

  // Waits `seconds` seconds without ending at a key press, and without keeping a core busy. Keys
  // pressed meanwhile join the queue; what has been drawn is on the screen while it waits.
  virtual void WaitSeconds(double seconds) = 0;

  // Plays a tune in the music macro language and returns when it has sounded: L n (length 1..64),
  // O n (octave 0..6), notes A to G in either case, "+" or "#" sharp, "-" flat; other characters
  // are skipped. Starts at tempo 120, length 4, octave 4; octave and length carry over to later
  // tunes. Without a sound device it takes the same time in silence.
  virtual void PlayTune(std::string_view tune) = 0;

  // Restores the display as it was at start and ends the program with status 0, by throwing
  // ProgramEnd. The window's close button and SIGINT/SIGTERM end the program the same way from
  // inside whichever operation is running.
  [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace volutrix
