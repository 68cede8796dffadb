// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>

namespace volutrix {

// A few signal numbers (1 to 64, Linux's range), as a set.
class SignalSet {
 public:
  constexpr SignalSet() = default;
  constexpr SignalSet(std::initializer_list<int> numbers) {
    for (const int signal : numbers)
      Add(signal);
  }
  static constexpr SignalSet FromBits(std::uint64_t bits) {
    SignalSet set;
    set.bits_ = bits;
    return set;
  }

  // A number outside the range is not taken.
  constexpr void Add(int signal) { bits_ |= BitOf(signal); }
  constexpr bool Contains(int signal) const { return (bits_ & BitOf(signal)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  // The lowest signal in the set, or 0 for none.
  constexpr int Lowest() const {
    for (int signal = 1; signal <= kHighest; ++signal) {
      if (Contains(signal))
        return signal;
    }
    return 0;
  }
  constexpr std::uint64_t Bits() const { return bits_; }
  constexpr bool operator==(const SignalSet&) const = default;

  static constexpr int kHighest = 64;

 private:
  static constexpr std::uint64_t BitOf(int signal) {
    return signal >= 1 && signal <= kHighest ? std::uint64_t{1} << (signal - 1) : 0;
  }

  std::uint64_t bits_ = 0;
};

// Catches a set of signals while it lives and turns each one into something a program can wait
// for: a readable descriptor, for poll(), a QSocketNotifier or a thread of its own. Its handler
// only records the signal and writes a byte into a non-blocking pipe, so a flood of signals can
// never stall it, and it leaves errno as it found it; everything else happens where the program
// reads the descriptor. The handler is installed with SA_RESTART, so that a signal never makes
// the program's own reads and waits fail.
//
// Wakes nest: every live wake that catches a signal hears each one of it, in any thread. A wake
// puts its handler in place of the signal's action, unless another wake's handler is there
// already; the action it replaced does not run meanwhile, and comes back when the last wake of
// the signal goes. Something that has taken the signal since (SIG_IGN for a program about to end,
// say) is left in place.
class SignalWake {
 public:
  // A process holds at most this many wakes at once; one more catches nothing.
  static constexpr int kMostAtOnce = 8;

  explicit SignalWake(SignalSet caught);
  ~SignalWake();
  SignalWake(const SignalWake&) = delete;
  SignalWake& operator=(const SignalWake&) = delete;

  // Whether the signals are caught: false when the pipe could not be made or kMostAtOnce wakes
  // already live. Then the signals keep the actions they had.
  bool Catching() const { return slot_ >= 0; }

  // Readable once a signal has come since the last Take; -1 when nothing is caught.
  int Descriptor() const { return readEnd_; }

  // The signals that have come since the last Take; the descriptor is no longer readable for
  // them. Now and then empty: a signal that comes while a Take runs may be given by that Take and
  // still leave the descriptor readable once more.
  SignalSet Take();

 private:
  int slot_ = -1;
  int readEnd_ = -1;
};

}  // namespace volutrix
