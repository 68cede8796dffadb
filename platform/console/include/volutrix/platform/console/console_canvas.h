// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "volutrix/geometry/colours.h"
#include "volutrix/platform/console/console_screen.h"
#include "volutrix/platform/console/sharp_picture.h"

namespace volutrix {

// What a console backend paints into: the 640x480 screen, and, when the pictures are drawn sharp,
// the sharp picture at the output's resolution, which takes every point and line once the logical
// window is in force. Text always goes to the 640x480 screen, whose 8x16 cells are scaled as they
// are without sharp drawing; text printed while the sharp picture is shown is kept but not seen.
class ConsoleCanvas {
 public:
  explicit ConsoleCanvas(bool sharp) : sharp_(sharp) {}

  void Reset();
  void Clear();
  void SetLogicalWindow();
  void SetColour(PaletteColour colour) { screen_.SetColour(colour); }
  void MoveCursor(int row, int column) { screen_.MoveCursor(row, column); }
  void PrintLine(std::string_view text) { screen_.PrintLine(text); }
  void PlotPoint(float x, float y, PaletteColour colour);
  // Inline: a picture's segments are a few pixels each, and a call more would be a good part of
  // one.
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) {
    if (showsSharp_)
      picture_.DrawLine(x1, y1, x2, y2, colour);
    else
      screen_.DrawLine(x1, y1, x2, y2, colour);
  }
  // Whether the output shows the sharp picture rather than the 640x480 screen scaled.
  bool showsSharp() const { return showsSharp_; }
  const ConsoleScreen& screen() const { return screen_; }
  ConsoleScreen& screen() { return screen_; }
  const SharpPicture& sharp() const { return picture_; }
  SharpPicture& sharp() { return picture_; }

 private:
  ConsoleScreen screen_;
  SharpPicture picture_;
  bool sharp_;
  bool showsSharp_ = false;
};

}  // namespace volutrix
