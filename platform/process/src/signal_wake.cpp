// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/signal_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

namespace volutrix {

namespace {

// What the handler sees of one wake; it touches nothing else.
struct Slot {
  std::atomic<std::uint64_t> catching{0};
  std::atomic<std::uint64_t> came{0};
  std::atomic<int> writeEnd{-1};
  // Handlers that may be about to write: the pipe is closed only once none is, so that a byte never
  // goes to a descriptor that has been closed and opened again for another file.
  std::atomic<int> writing{0};
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "a signal handler uses them");

std::array<Slot, SignalWake::kMostAtOnce> gSlots;

// The wakes' own bookkeeping, kept by their constructors and destructors under gBookkeeping.
std::mutex gBookkeeping;
std::array<bool, SignalWake::kMostAtOnce> gSlotTaken{};
std::array<int, SignalSet::kHighest + 1> gWakesOf{};
std::array<struct sigaction, SignalSet::kHighest + 1> gReplaced{};

extern "C" void WakeOnSignal(int signal) {
  const int callersErrno = errno;
  const std::uint64_t bit = SignalSet{signal}.Bits();
  const char byte = static_cast<char>(signal);
  for (Slot& slot : gSlots) {
    // Counted before the look at the slot: a destructor that has cleared the slot waits for this
    // handler or is seen by it.
    slot.writing.fetch_add(1);
    if ((slot.catching.load() & bit) != 0) {
      slot.came.fetch_or(bit);
      // A full pipe already wakes its reader, so a write that fails has lost nothing.
      if (const int writeEnd = slot.writeEnd.load(); writeEnd >= 0) [[maybe_unused]]
        const auto written = ::write(writeEnd, &byte, 1);
    }
    slot.writing.fetch_sub(1);
  }
  errno = callersErrno;
}

bool IsAWakes(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == WakeOnSignal;
}

}  // namespace

SignalWake::SignalWake(SignalSet caught) {
  const std::lock_guard lock(gBookkeeping);
  int slot = 0;
  while (slot < kMostAtOnce && gSlotTaken[slot])
    ++slot;
  int ends[2];
  if (slot == kMostAtOnce || ::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
    return;
  gSlotTaken[slot] = true;
  slot_ = slot;
  readEnd_ = ends[0];
  gSlots[slot].came.store(0);
  gSlots[slot].writeEnd.store(ends[1]);
  gSlots[slot].catching.store(caught.Bits());

  struct sigaction action {};
  action.sa_handler = WakeOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal = 1; signal <= SignalSet::kHighest; ++signal) {
    if (!caught.Contains(signal))
      continue;
    ++gWakesOf[signal];
    if (!IsAWakes(signal))
      sigaction(signal, &action, &gReplaced[signal]);
  }
}

SignalWake::~SignalWake() {
  if (slot_ < 0)
    return;
  const std::lock_guard lock(gBookkeeping);
  Slot& slot = gSlots[slot_];
  const auto caught = SignalSet::FromBits(slot.catching.load());
  // The action goes back before the slot is cleared, so that no signal comes in between to nobody.
  for (int signal = 1; signal <= SignalSet::kHighest; ++signal) {
    if (caught.Contains(signal) && --gWakesOf[signal] == 0 && IsAWakes(signal))
      sigaction(signal, &gReplaced[signal], nullptr);
  }
  slot.catching.store(0);
  const int writeEnd = slot.writeEnd.exchange(-1);
  while (slot.writing.load() != 0)
    std::this_thread::yield();
  ::close(writeEnd);
  ::close(readEnd_);
  gSlotTaken[slot_] = false;
}

// NOLINTNEXTLINE(readability-make-member-function-const): what it takes is the wake's own record.
SignalSet SignalWake::Take() {
  if (slot_ < 0)
    return {};
  // The pipe is emptied before the record is taken: a signal in between then leaves a byte for a
  // later wake-up rather than a record that nothing wakes for.
  char bytes[64];
  while (::read(readEnd_, bytes, sizeof bytes) > 0) {
  }
  return SignalSet::FromBits(gSlots[slot_].came.exchange(0));
}

}  // namespace volutrix
