// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/process_signals.h"

#include <csignal>

namespace volutrix {

// With SIGPIPE ignored process-wide, writing to a pipe without readers fails with EPIPE instead of
// killing the program.
void IgnoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace volutrix
