// SPDX-License-Identifier: MIT
#include "key_feeder.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace volutrix::testing {

namespace {

using std::chrono::milliseconds;

// A press for a pause comes this long after the call, so that the pause has begun to wait.
constexpr int kSoonMinMilliseconds = 5;
constexpr int kSoonMaxMilliseconds = 20;
// After SPACE, a modifier this often ends a wait for a key that began just after it.
constexpr milliseconds kTapInterval(200);
// An X server's usual auto-repeat: a delay, then a steady rate.
constexpr milliseconds kRepeatDelay(500);
constexpr milliseconds kRepeatInterval(33);
// A wait with nothing due still wakes this often, to see a request.
constexpr milliseconds kIdleWake(50);

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";

// Keys of every kind but SPACE, each as a real keyboard makes it.
struct KeyRow {
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;
};
constexpr std::array<KeyRow, 16> kKeys = {{
    {SDLK_RETURN, KMOD_NONE, ""},
    {SDLK_KP_ENTER, KMOD_NONE, ""},
    {SDLK_ESCAPE, KMOD_NONE, ""},
    {SDLK_BACKSPACE, KMOD_NONE, ""},
    {SDLK_TAB, KMOD_NONE, ""},
    {SDLK_UP, KMOD_NONE, ""},
    {SDLK_DOWN, KMOD_NONE, ""},
    {SDLK_F1, KMOD_NONE, ""},
    {SDLK_F12, KMOD_NONE, ""},
    {SDLK_DELETE, KMOD_NONE, ""},
    {SDLK_KP_8, KMOD_NONE, ""},
    {SDLK_KP_8, KMOD_NUM, "8"},
    {SDLK_c, KMOD_LCTRL, ""},
    {SDLK_a, KMOD_LSHIFT, "A"},
    {SDLK_SEMICOLON, KMOD_NONE, "\xc3\xa9"},
    {SDLK_LSHIFT, KMOD_LSHIFT, ""},
}};
// Keys whose press gives no key text at all, each with the modifier state it sets.
constexpr std::array<std::pair<SDL_Keycode, Uint16>, 3> kModifiers = {{
    {SDLK_LSHIFT, KMOD_LSHIFT},
    {SDLK_LCTRL, KMOD_LCTRL},
    {SDLK_RALT, KMOD_RALT},
}};

bool IsModifier(SDL_Keycode sym) {
  return std::any_of(kModifiers.begin(), kModifiers.end(),
                     [sym](const auto& modifier) { return modifier.first == sym; });
}

}  // namespace

KeyFeeder::KeyFeeder(std::uint32_t seed, double meanKeySeconds)
    : random_(seed),
      interval_(meanKeySeconds > 0 ? 1 / meanKeySeconds : 1),
      randomKeys_(meanKeySeconds > 0),
      nextKey_(Clock::now()),
      thread_([this] { Run(); }) {}

void KeyFeeder::PressSoon(Press press) {
  const std::lock_guard lock(mutex_);
  std::uniform_int_distribution<int> delay(kSoonMinMilliseconds, kSoonMaxMilliseconds);
  scheduled_.push_back({Clock::now() + milliseconds(delay(random_)), press});
  wake_.notify_one();
}

void KeyFeeder::Flood(int count) {
  const std::lock_guard lock(mutex_);
  quiet_ = true;
  for (int i = 0; i < count; ++i) {
    Key key = RandomKey();
    // A flood of keys that each leave a key text fills the queue as fast as it can fill.
    while (IsModifier(key.sym))
      key = RandomKey();
    PushPress(key);
  }
}

void KeyFeeder::Resume() {
  const std::lock_guard lock(mutex_);
  quiet_ = false;
  nextKey_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(interval_(random_)));
  wake_.notify_one();
}

void KeyFeeder::Hold(double seconds) {
  const std::lock_guard lock(mutex_);
  holdRequested_ = seconds;
  wake_.notify_one();
}

void KeyFeeder::End() {
  const std::lock_guard lock(mutex_);
  ending_ = true;
  wake_.notify_one();
}

void KeyFeeder::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable())
    thread_.join();
}

KeyFeeder::Counts KeyFeeder::counts() const {
  const std::lock_guard lock(mutex_);
  return counts_;
}

void KeyFeeder::Run() {
  std::unique_lock lock(mutex_);
  bool firstKey = true;
  while (!stop_) {
    const auto now = Clock::now();
    // While a flood drains, a press for a pause waits too: it would join the flooded queue.
    for (auto due = scheduled_.begin(); due != scheduled_.end();) {
      if (due->at > now || quiet_) {
        ++due;
        continue;
      }
      PushPress(KeyFor(due->press));
      due = scheduled_.erase(due);
    }
    if (holdRequested_ > 0 && !holding_) {
      held_ = RandomLetter();
      PushDown(held_, 0);
      holding_ = true;
      holdEnd_ = now + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(holdRequested_));
      nextRepeat_ = now + kRepeatDelay;
      holdRequested_ = 0;
    }
    // A hold runs its whole time; SPACE waits for the key to be let go.
    if (holding_ && now >= holdEnd_) {
      PushUp(held_);
      holding_ = false;
    } else if (holding_ && now >= nextRepeat_) {
      PushDown(held_, 1);
      ++counts_.repeats;
      nextRepeat_ += kRepeatInterval;
    }
    if (ending_ && !holding_) {
      if (!spaceSent_) {
        PushPress({SDLK_SPACE, KMOD_NONE, {' '}});
        spaceSent_ = true;
        nextTap_ = now + kTapInterval;
      } else if (now >= nextTap_) {
        PushPress({SDLK_LSHIFT, KMOD_LSHIFT, {}});
        nextTap_ = now + kTapInterval;
      }
    } else if ((randomKeys_ || firstKey) && !quiet_ && !holding_ && now >= nextKey_) {
      // Whatever the first key is, it only ends the title screen.
      PushPress(firstKey ? RandomLetter() : RandomKey());
      firstKey = false;
      nextKey_ = now + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(interval_(random_)));
    }
    wake_.wait_until(lock, NextWake(now));
  }
}

KeyFeeder::Clock::time_point KeyFeeder::NextWake(Clock::time_point now) const {
  Clock::time_point wake = now + kIdleWake;
  for (const auto& press : scheduled_) {
    if (!quiet_)
      wake = std::min(wake, press.at);
  }
  if (holding_)
    wake = std::min({wake, holdEnd_, nextRepeat_});
  if (spaceSent_)
    wake = std::min(wake, nextTap_);
  else if (randomKeys_ && !quiet_ && !ending_)
    wake = std::min(wake, nextKey_);
  return wake;
}

KeyFeeder::Key KeyFeeder::RandomLetter() {
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  const char letter = kLetters[pick(random_)];
  return {SDLK_a + (letter - 'a'), KMOD_NONE, {letter}};
}

// Half the keys are plain letters, as most keys typed are; the rest of every other kind.
KeyFeeder::Key KeyFeeder::RandomKey() {
  std::uniform_int_distribution<std::size_t> pick(0, 2 * kKeys.size() - 1);
  const std::size_t row = pick(random_);
  if (row >= kKeys.size())
    return RandomLetter();
  Key key{kKeys[row].sym, kKeys[row].mod, {}};
  std::string_view(kKeys[row].text).copy(key.text.data(), key.text.size() - 1);
  return key;
}

KeyFeeder::Key KeyFeeder::KeyFor(Press press) {
  switch (press) {
    case Press::Modifier: {
      std::uniform_int_distribution<std::size_t> pick(0, kModifiers.size() - 1);
      const auto [sym, mod] = kModifiers[pick(random_)];
      return {sym, mod, {}};
    }
    case Press::Enter:
      return {SDLK_RETURN, KMOD_NONE, {}};
    case Press::Other:
      break;
  }
  return RandomLetter();
}

void KeyFeeder::PushPress(const Key& key) {
  ++counts_.keys;
  PushDown(key, 0);
  PushUp(key);
}

void KeyFeeder::PushDown(const Key& key, Uint8 repeat) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.repeat = repeat;
  down.key.keysym.scancode = SDL_GetScancodeFromKey(key.sym);
  down.key.keysym.sym = key.sym;
  down.key.keysym.mod = key.mod;
  Push(down);
  if (key.text[0] != '\0') {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, key.text.data(), sizeof text.text.text);
    Push(text);
  }
}

void KeyFeeder::PushUp(const Key& key) {
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  up.key.keysym.scancode = SDL_GetScancodeFromKey(key.sym);
  up.key.keysym.sym = key.sym;
  up.key.keysym.mod = key.mod;
  Push(up);
}

void KeyFeeder::Push(SDL_Event& event) {
  if (SDL_PushEvent(&event) == 1)
    ++counts_.events;
  else
    ++counts_.refused;
}

}  // namespace volutrix::testing
