// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace volutrix::render {

// While it lives, SIGHUP, SIGINT and SIGTERM remove the staged file being written, if any, and
// then end the program as they would have without a handler, so that its parent sees the signal.
// A signal ignored when it is made (under nohup, say) stays ignored. The removal runs on a thread
// of its own, which waits for a staged file that is being made, renamed or removed
// (EndSignalsHeld) before it looks.
class EndSignals {
 public:
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

// The staged file that an end signal removes; nullptr for none. The caller holds the end signals
// (EndSignalsHeld) from before the file is made, renamed or removed until this is told, so that
// no signal comes in between.
void SetStagedFileOfEndSignals(const char* path);

// Holds back what an end signal does while it lives: one that comes meanwhile ends the program
// as it goes. Not nested.
class EndSignalsHeld {
 public:
  EndSignalsHeld();
  ~EndSignalsHeld();
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;
};

}  // namespace volutrix::render
