// SPDX-License-Identifier: MIT
#include "volutrix/render/end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

#include "volutrix/platform/process/signal_wake.h"

namespace volutrix::render {

namespace {

// Turns a caught end signal into the removal of the staged file and then the program's ordinary
// death by that signal. The signal wakes the watch's thread through a descriptor; the thread takes
// gStagedLock, unlinks the path in gStagedPath and raises the signal again. EndSignalsHeld takes
// the same lock, so whoever changes the file and its path under it is never interrupted halfway.
constexpr std::array kEndSignals = {SIGHUP, SIGINT, SIGTERM};

// The staged file's path, which the watch's thread reads once a signal has come.
std::mutex gStagedLock;
std::string gStagedPath;

// Given a null new action, sigaction only reads the present one, so asking changes nothing.
SignalSet EndSignalsNotIgnored() {
  SignalSet caught;
  for (const int signal : kEndSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
      caught.Add(signal);
  }
  return caught;
}

[[noreturn]] void EndBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // Raised again with its default action in place, the signal ends the program with the status a
  // parent expects of it.
  raise(signal);
  // Reached only if raise returns, as it does for a blocked signal; SIGTERM, 15, then gives status
  // 143.
  _exit(128 + signal);
}

}  // namespace

struct EndSignals::Watch {
  SignalWake wake{EndSignalsNotIgnored()};
  int stop[2] = {-1, -1};
  std::thread thread;

  void Run() {
    for (;;) {
      pollfd ready[] = {{wake.Descriptor(), POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (poll(ready, 2, -1) <= 0)
        continue;
      if ((ready[1].revents & POLLIN) != 0)
        return;
      const SignalSet came = wake.Take();
      if (came.Empty())
        continue;
      // Kept until the program is gone, since EndBy never returns: code waiting in EndSignalsHeld
      // cannot make another staged file after the removal.
      const std::lock_guard held(gStagedLock);
      if (!gStagedPath.empty())
        unlink(gStagedPath.c_str());
      EndBy(came.Lowest());
    }
  }
};

EndSignals::EndSignals() : watch_(std::make_unique<Watch>()) {
  if (!watch_->wake.Catching() || pipe2(watch_->stop, O_CLOEXEC) != 0)
    return;
  // The thread uses a bare pointer to the Watch, so the destructor must join it before the Watch
  // is freed.
  watch_->thread = std::thread([watch = watch_.get()] { watch->Run(); });
}

EndSignals::~EndSignals() {
  if (watch_->thread.joinable()) {
    const char byte = 0;
    // The byte ends the poll in Run, which has no time limit; without it the join would wait for
    // ever.
    [[maybe_unused]] const auto written = write(watch_->stop[1], &byte, 1);
    watch_->thread.join();
  }
  for (const int end : watch_->stop) {
    if (end >= 0)
      close(end);
  }
}

void SetStagedFileOfEndSignals(const char* path) {
  gStagedPath = path == nullptr ? std::string() : std::string(path);
}

EndSignalsHeld::EndSignalsHeld() {
  gStagedLock.lock();
}

EndSignalsHeld::~EndSignalsHeld() {
  gStagedLock.unlock();
}

}  // namespace volutrix::render
