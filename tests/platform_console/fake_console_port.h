// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "volutrix/platform/console/console_port.h"

namespace volutrix::testing {

// The time the console machine's waits are timed by in these tests: it moves only when a wait
// for events passes, or when a test lets time pass as drawing would.
struct FakeTime {
  static inline std::chrono::steady_clock::time_point now{};
  static std::chrono::steady_clock::time_point Now() { return now; }
};

// What happens at the output at a moment of the fake time.
struct ScriptedEvent {
  enum class What { Key, Press, Close, ShowAgain };
  std::chrono::steady_clock::time_point at;
  What what;
  // A key press that types this text; a Press is a modifier's, which types nothing.
  std::string text = {};
};

// A tone player that only tells what it was asked.
class FakeSound final : public ConsoleSound {
 public:
  static constexpr auto kPlayingOut = std::chrono::milliseconds(20);
  bool Start(const std::vector<Note>& notes) override {
    started.push_back(notes.size());
    return true;
  }
  Clock::duration PlayingOut() override { return kPlayingOut; }
  void Rest() override { ++rests; }

  std::vector<std::size_t> started;
  int rests = 0;
};

// A port that serves scripted events at their moments and records what it is asked to present,
// doing only what a real port does: a wait for events lasts until the first of them or the
// timeout, and every change presented is kept.
class FakePort final : public ConsolePort {
 public:
  static constexpr auto kRefresh = std::chrono::microseconds(1'000'000 / 60);

  struct Presented {
    Clock::time_point at;
    CanvasChange change;
    bool sharp;
  };

  // What the port records is kept in `record`, which outlives the port: the machine lets go of
  // its port when the program ends.
  struct Record {
    std::vector<Presented> presents;
    bool shown = false;
    bool released = false;
    int longestTimeout = 0;
  };

  FakePort(Record& record, std::vector<ScriptedEvent> script, FakeSound* sound = nullptr)
      : record_(record), script_(std::move(script)), sound_(sound) {
    std::sort(script_.begin(), script_.end(),
              [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; });
  }
  ~FakePort() override { record_.released = true; }

  void Show() override { record_.shown = true; }
  void TakeEvents(int timeoutMilliseconds, PortEvents& events) override {
    record_.longestTimeout = std::max(record_.longestTimeout, timeoutMilliseconds);
    const auto until = FakeTime::now + std::chrono::milliseconds(timeoutMilliseconds);
    if (next_ < script_.size() && script_[next_].at <= until)
      FakeTime::now = std::max(FakeTime::now, script_[next_].at);
    else
      FakeTime::now = until;
    TakeQueuedEvents(events);
  }
  // What has happened by now, as a queue that the port keeps holds it.
  void TakeQueuedEvents(PortEvents& events) override {
    for (; next_ < script_.size() && script_[next_].at <= FakeTime::now; ++next_) {
      const ScriptedEvent& event = script_[next_];
      switch (event.what) {
        case ScriptedEvent::What::Key:
          ++events.presses;
          events.keys.Push(event.text);
          break;
        case ScriptedEvent::What::Press:
          ++events.presses;
          break;
        case ScriptedEvent::What::Close:
          events.endRequested = true;
          break;
        case ScriptedEvent::What::ShowAgain:
          events.showAgain = true;
          break;
      }
    }
  }
  void Present(const ConsoleCanvas& canvas, const CanvasChange& change) override {
    record_.presents.push_back({FakeTime::now, change, canvas.showsSharp()});
  }
  OutputSize Size() override { return size; }
  Clock::duration RefreshInterval() const override { return kRefresh; }
  ConsoleSound* Sound() override { return sound_; }

  OutputSize size{1024, 768};

 private:
  Record& record_;
  std::vector<ScriptedEvent> script_;
  std::size_t next_ = 0;
  FakeSound* sound_;
};

}  // namespace volutrix::testing
