// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "volutrix/platform/console/console_canvas.h"
#include "volutrix/platform/console/key_queue.h"
#include "volutrix/platform/console/tune.h"
#include "volutrix/raster/pixel_grid.h"

namespace volutrix {

// What happened at the output since the machine last looked: a port only records it here, and
// the console machine acts on it.
struct PortEvents {
  // The keys typed, as PollKey gives them.
  KeyQueue keys;
  // Every key press counts here, a modifier's included: a pause ends when it moves.
  std::uint64_t presses = 0;
  // The close button, SIGINT or SIGTERM, or the output gone: the program ends with status 0.
  bool endRequested = false;
  // The output was uncovered, resized or restored: all of the picture must be shown again.
  bool showAgain = false;
};

// The output's size in pixels, at least one either way: what a sharp picture is drawn at.
struct OutputSize {
  int width = 1;
  int height = 1;
  friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// What a present brings to the output of the canvas: the box that changed since the last present,
// in the pixels of the picture the canvas shows (the 640x480 screen's, or the sharp picture's).
struct CanvasChange {
  raster::PixelBox box;
  // All of the picture, with the borders around it, is to be shown.
  bool whole = false;
  // The sharp picture was cleared before the box was painted: the rest of it is colour 0.
  bool cleared = false;
};

// A tone player: tunes sound through it where there is one.
class ConsoleSound {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~ConsoleSound() = default;
  // Starts sounding the notes; false when nothing will sound.
  virtual bool Start(const std::vector<Note>& notes) = 0;
  // Once a tune's time is up: how long its last samples still take to be heard.
  virtual Clock::duration PlayingOut() = 0;
  // Silences the device until the next tune.
  virtual void Rest() = 0;
};

// The console machine's only contact with an output: a window of SDL's, someone else's X window,
// or whatever else can show a picture and report what happened to it. Each kind of output is one
// port, made by its own Open function; the machine does the rest.
class ConsolePort {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~ConsolePort() = default;

  // Shows the output, which is then first presented whole.
  virtual void Show() = 0;
  // Records what happened, waiting at most `timeoutMilliseconds` for the first thing to happen;
  // with 0, only what has happened already.
  virtual void TakeEvents(int timeoutMilliseconds, PortEvents& events) = 0;
  // Records what has reached the port already and costs next to nothing to take: the machine
  // asks for it at every key poll, and takes the events in full only every millisecond.
  virtual void TakeQueuedEvents(PortEvents&) {}
  // Brings the change of the canvas to the output, as far as it can be seen.
  virtual void Present(const ConsoleCanvas& canvas, const CanvasChange& change) = 0;
  // The size the sharp picture is drawn at.
  virtual OutputSize Size() = 0;
  // How often the output can show a new picture.
  virtual Clock::duration RefreshInterval() const = 0;
  // The tone player, or none: tunes then keep their time in silence.
  virtual ConsoleSound* Sound() { return nullptr; }
};

}  // namespace volutrix
