// SPDX-License-Identifier: MIT
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "volutrix/platform/process/signal_wake.h"

namespace volutrix {

// Keeps SIGINT and SIGTERM working from a program's first line on, whatever its main thread is
// doing, and gives the program a bounded time to get its window up. A toolkit can wait for ever
// before its window exists (for a session bus that never answers, or for a thread it could not
// start), and a handler that only asks the event loop to end is then never heard.
//
// A thread of its own watches the signals and the clock:
// - a signal before the window is up ends the program at once, with one line and status 1;
// - a signal once the window is up is the program's to handle, with a SignalWake of its own that
//   hears it as well. When the program has not ended a short grace later, it ends with status 0
//   regardless;
// - a window that is not up within the limit ends the program with one line that gives `cause()`,
//   and status 1.
class StartWatch {
 public:
  // Made first in main, before anything else catches SIGINT or SIGTERM. `cause` runs on the
  // watch's thread while the main thread may be stuck anywhere: it must take no lock that the main
  // thread could hold for long. It gives what held the window up, or an empty text.
  StartWatch(std::string program, std::chrono::milliseconds limit,
             std::function<std::string()> cause);
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // Once the window is up, a signal also calls `passOn` on the watch's thread before the grace
  // begins: for a program whose own handler cannot reach its event loop, it must be safe there
  // (pushing a close request into a thread-safe event queue, say). Called before WindowUp.
  void PassSignalsOn(std::function<void()> passOn);

  // The window is up; safe from any thread.
  void WindowUp();

  // How long a signal waits for the program to end by itself once the window is up.
  static constexpr std::chrono::milliseconds kGrace{300};

 private:
  void Watch();
  void Say(const std::string& what) const;

  std::string program_;
  std::chrono::milliseconds limit_;
  std::function<std::string()> cause_;
  std::function<void()> passOn_;
  // Standard error as it was when the watch was made: the program may hold it back for a while
  // from the complaints of libraries it tries, and the watch's line must still be seen.
  int standardError_ = -1;
  std::atomic<bool> up_{false};
  int wake_[2] = {-1, -1};
  std::optional<SignalWake> signals_;
  pthread_t watcher_{};
  bool watching_ = false;
};

}  // namespace volutrix
