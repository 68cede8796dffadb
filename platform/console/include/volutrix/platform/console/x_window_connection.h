// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "volutrix/geometry/colours.h"
#include "volutrix/platform/process/signal_wake.h"

namespace volutrix {

// Output rows sent to the display in one request.
inline constexpr int kBandRows = 64;
inline constexpr int kBitsPerPixel32 = 32;

// Everything of Xlib's that the foreign window's port holds, released in the reverse order of its
// making: the display, the window someone else made, the palette in its colour map, the part of it
// drawn in, one band of rows as an image, and the watch for the signals that end the program.
struct XWindowConnection {
  // Opens the display and takes the window with that id, or the root window of the default
  // screen without one; or tells why it cannot. `program` begins the line that tells of a lost
  // display.
  static std::variant<std::unique_ptr<XWindowConnection>, std::string> Open(
      std::optional<unsigned long> window, std::string_view program);
  ~XWindowConnection();

  // Whether SIGINT or SIGTERM came.
  bool EndRequested();
  // Whether an X error told that the window is gone.
  static bool WindowLost();

  // Finds the part of the window to draw in anew; true when it is not the part it was.
  bool FindDrawnArea();
  // A band of rows as wide as the window's drawn part, over `data`.
  void MakeImage(int windowWidth, std::vector<std::uint32_t>& data);

  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  unsigned int depth = 0;
  int width = 0;
  int height = 0;
  // The part of the window that the pictures are drawn in: all of it, unless it has more pixels
  // than the program draws into; then the part of it on the screen, or the middle of that part
  // as large as the bound allows. Nobody sees the rest, which stays black.
  int drawnX = 0;
  int drawnY = 0;
  int drawnWidth = 1;
  int drawnHeight = 1;
  std::array<unsigned long, kPcPalette.size()> pixels{};
  XImage* image = nullptr;
  // The signals that end the program; they wake a waiting poll.
  SignalWake signals{SignalSet{SIGINT, SIGTERM}};

 private:
  // The palette's colours as the window's colour map holds them.
  void AllocatePalette(Colormap colormap);

  bool endRequested_ = false;
};

}  // namespace volutrix
