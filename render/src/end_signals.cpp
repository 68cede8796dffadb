// SPDX-License-Identifier: MIT
#include "volutrix/render/end_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

namespace volutrix::render {

namespace {

constexpr std::array kEndSignals = {SIGHUP, SIGINT, SIGTERM};

// The one place a signal handler may look: the staged file's path in a fixed buffer, and whether
// it holds one. The flag is cleared before the path changes and set after, so that a handler in
// another thread (the PNG writer's) never reads a path half written. A path the system takes is
// shorter than PATH_MAX, so every staged file fits.
std::array<char, PATH_MAX> gStagedPath{};
std::atomic<bool> gHasStagedPath{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the flag");

sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndSignals)
    sigaddset(&set, signal);
  return set;
}

extern "C" void RemoveStagedFileAndEnd(int signal) {
  if (gHasStagedPath.load())
    unlink(gStagedPath.data());
  // SA_RESETHAND has put the default action back: the signal raised again ends the program as
  // this handler returns, with the status a parent expects of it.
  raise(signal);
}

}  // namespace

void RemoveStagedFileOnEndSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveStagedFileAndEnd;
  action.sa_mask = EndSignalSet();
  action.sa_flags = SA_RESETHAND;
  for (const int signal : kEndSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
      sigaction(signal, &action, nullptr);
  }
}

void SetStagedFileOfEndSignals(const char* path) {
  gHasStagedPath.store(false);
  if (path == nullptr || std::strlen(path) >= gStagedPath.size())
    return;
  std::strcpy(gStagedPath.data(), path);
  gHasStagedPath.store(true);
}

EndSignalsHeld::EndSignalsHeld() {
  const sigset_t set = EndSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

EndSignalsHeld::~EndSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace volutrix::render
