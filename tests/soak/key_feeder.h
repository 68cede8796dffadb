// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace volutrix::testing {

// A user at the keyboard, as SDL sees one: key presses pushed into SDL's event queue from a thread
// of their own, each as a real key makes it (key down, the text the layout gives, key up), at
// random times from a seeded generator. SPACE is never pressed until End.
//
// Made after SDL is open and stopped before it closes: SDL's queue must outlive every push.
class KeyFeeder {
 public:
  using Clock = std::chrono::steady_clock;

  // What a press is meant to do at a pause: end it and leave nothing (a modifier), switch waiting
  // (ENTER), or start a new picture (any other key).
  enum class Press { Modifier, Enter, Other };

  // The first key comes at once, for the title screen; then one every `meanKeySeconds` on average
  // (none with 0).
  KeyFeeder(std::uint32_t seed, double meanKeySeconds);
  ~KeyFeeder() { Stop(); }
  KeyFeeder(const KeyFeeder&) = delete;
  KeyFeeder& operator=(const KeyFeeder&) = delete;

  // A press a few milliseconds from now: after a caller that is about to wait has begun to.
  void PressSoon(Press press);
  // Pushes `count` keys that each give a key text, all at once from the calling thread, and stops
  // the random keys until Resume, so that nothing else joins the queue meanwhile.
  void Flood(int count);
  void Resume();
  // Holds one letter down for `seconds`: the system repeats it after a delay, as X servers do.
  void Hold(double seconds);
  // SPACE, once a held key is let go; then, so that a wait that began just after it still ends, a
  // modifier now and then.
  void End();
  // Ends the thread; nothing is pushed after it returns.
  void Stop();

  struct Counts {
    std::uint64_t keys = 0;
    // Repeats of the held key, which are key presses of their own to the program.
    std::uint64_t repeats = 0;
    std::uint64_t events = 0;
    // Events SDL refused because its own queue was full.
    std::uint64_t refused = 0;
  };
  Counts counts() const;

 private:
  struct Key {
    SDL_Keycode sym = SDLK_UNKNOWN;
    Uint16 mod = KMOD_NONE;
    std::array<char, 4> text{};  // what the layout makes of it; empty for none
  };
  struct Scheduled {
    Clock::time_point at;
    Press press;
  };

  void Run();
  Clock::time_point NextWake(Clock::time_point now) const;
  Key RandomKey();
  Key RandomLetter();
  Key KeyFor(Press press);
  void PushPress(const Key& key);
  void PushDown(const Key& key, Uint8 repeat);
  void PushUp(const Key& key);
  void Push(SDL_Event& event);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::mt19937 random_;
  std::exponential_distribution<double> interval_;
  bool randomKeys_;
  bool stop_ = false;
  bool quiet_ = false;
  bool ending_ = false;
  bool spaceSent_ = false;
  std::vector<Scheduled> scheduled_;
  Clock::time_point nextKey_;
  Clock::time_point nextTap_;
  // The held key, down until holdEnd_ and repeating from nextRepeat_ on.
  double holdRequested_ = 0;
  bool holding_ = false;
  Key held_;
  Clock::time_point holdEnd_;
  Clock::time_point nextRepeat_;
  Counts counts_;
  std::thread thread_;
};

}  // namespace volutrix::testing
