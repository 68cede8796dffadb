// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

namespace volutrix::render {

// From now on SIGHUP, SIGINT and SIGTERM remove the staged file being written, if any, and then
// end the program as they would have without a handler, so that its parent sees the signal. A
// signal ignored when the program starts (under nohup, say) stays ignored.
void RemoveStagedFileOnEndSignals();

// The staged file that an end signal removes; nullptr for none. The caller holds the end signals
// (EndSignalsHeld) from before the file is made, renamed or removed until this is told, so that
// no signal comes in between.
void SetStagedFileOfEndSignals(const char* path);

// Holds back the end signals in the calling thread while it lives: one that comes meanwhile ends
// the program as it goes.
class EndSignalsHeld {
 public:
  EndSignalsHeld();
  ~EndSignalsHeld();
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace volutrix::render
