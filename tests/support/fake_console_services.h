// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "volutrix/console/console_services.h"

namespace volutrix::testing {

// A stand-in for the machine: a virtual clock, keys scripted to arrive at given times or during a
// given pause, and a log of what the program asked of the screen and the speaker.
//
// Time passes only where the program lets it: each key poll takes kPollSeconds, pauses and tunes
// take their length. Keys are scripted on the time elapsed since the fake was made, so that a
// script reads the same when the clock is set to a minute before midnight; a key arrives when that
// time is reached and then waits in the queue.
class FakeConsoleServices : public ConsoleServices {
 public:
  static constexpr double kPollSeconds = 0.001;
  static constexpr double kDaySeconds = 86400.0;
  // A run that polls this often without ending is taken to run away.
  static constexpr std::int64_t kPollBudget = 20'000'000;

  // One entry of the log. DrawLine and PlotPoint keep their arguments too.
  struct Call {
    std::string what;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int colour = 0;
  };

  // A key press (text empty for a modifier alone) once `seconds` have elapsed.
  void PressAt(double seconds, std::string text) { timed_.push_back({seconds, std::move(text)}); }
  // A key press `delay` seconds into the pause with that number, counting from 1.
  void PressDuringPause(int pause, std::string text, double delay = 0.25) {
    duringPause_[pause].push_back({delay, std::move(text)});
  }
  // A key press `delay` seconds into the tune with that number, counting from 1.
  void PressDuringTune(int tune, std::string text, double delay = 0.01) {
    duringTune_[tune].push_back({delay, std::move(text)});
  }
  // Ends the program from inside the wait with that number, counting from 1, as a signal or the
  // window's end does from inside whatever operation is running.
  void EndDuringWait(int wait) { endingWait_ = wait; }
  // How long each WaitSeconds call asked for, in order.
  const std::vector<double>& waits() const { return waits_; }
  // Sets the clock (seconds since midnight) without letting time pass.
  void SetClock(double seconds) { clockStart_ = seconds - elapsed_; }

  // A text as it landed on the screen: where the cursor stood and in which colour.
  struct Printed {
    int row = 0;
    int column = 0;
    int colour = 0;
    std::string text;
    friend bool operator==(const Printed&, const Printed&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Printed& printed) {
      return out << printed.row << "," << printed.column << " in " << printed.colour << ": \""
                 << printed.text << "\"";
    }
  };
  const std::vector<Printed>& printed() const { return printed_; }

  const std::vector<Call>& log() const { return log_; }
  // The log's names, each run of DrawLine calls told as one entry "DrawLine xN".
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::size_t lines = 0;
    for (const auto& call : log_) {
      if (call.what == "DrawLine") {
        ++lines;
        continue;
      }
      if (lines > 0)
        calls.push_back("DrawLine x" + std::to_string(lines));
      lines = 0;
      calls.push_back(call.what);
    }
    if (lines > 0)
      calls.push_back("DrawLine x" + std::to_string(lines));
    return calls;
  }
  double elapsed() const { return elapsed_; }
  std::size_t pendingKeys() const { return queue_.size(); }

  // ConsoleServices
  void SetGraphicsMode() override { Log("SetGraphicsMode"); }
  void SetColour(PaletteColour colour) override {
    Log("SetColour " + std::to_string(colour));
    colour_ = colour;
  }
  void MoveCursor(int row, int column) override {
    Log("MoveCursor " + std::to_string(row) + "," + std::to_string(column));
    row_ = row;
    column_ = column;
  }
  void PrintLine(std::string_view text) override {
    Log("PrintLine " + std::string(text));
    printed_.push_back({row_, column_, colour_, std::string(text)});
    ++row_;
    column_ = 1;
  }
  void ClearScreen() override {
    Log("ClearScreen");
    row_ = column_ = 1;
  }
  void SetLogicalWindow() override { Log("SetLogicalWindow"); }
  void PlotPoint(float x, float y, PaletteColour colour) override {
    log_.push_back({"PlotPoint", x, y, 0, 0, colour});
  }
  void DrawLine(float x1, float y1, float x2, float y2, PaletteColour colour) override {
    log_.push_back({"DrawLine", x1, y1, x2, y2, colour});
  }
  std::string PollKey() override {
    if (++polls_ > kPollBudget) {
      ADD_FAILURE() << "the program polled " << kPollBudget << " times without ending";
      throw ProgramEnd{-1};
    }
    Advance(kPollSeconds);
    if (queue_.empty())
      return {};
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
  }
  double ClockSeconds() override {
    Log("ClockSeconds");
    return std::fmod(clockStart_ + elapsed_, kDaySeconds);
  }
  void PauseSeconds(int seconds) override {
    Log("PauseSeconds " + std::to_string(seconds));
    ++pauses_;
    for (const auto& press : duringPause_[pauses_])
      PressAt(elapsed_ + press.at, press.text);
    const Press* next = NextPress();
    if (next != nullptr && (seconds == 0 || next->at < elapsed_ + seconds)) {
      Advance(next->at - elapsed_);
    } else if (seconds == 0) {
      ADD_FAILURE() << "the program waits for a key that never comes";
      throw ProgramEnd{-1};
    } else {
      Advance(seconds);
    }
  }
  void WaitSeconds(double seconds) override {
    Log("WaitSeconds");
    waits_.push_back(seconds);
    if (int(waits_.size()) == endingWait_)
      EndProgram();
    Advance(seconds);
  }
  void PlayTune(std::string_view tune) override {
    Log("PlayTune " + std::string(tune));
    ++tunes_;
    for (const auto& press : duringTune_[tunes_])
      PressAt(elapsed_ + press.at, press.text);
    Advance(tuneSeconds);
  }
  [[noreturn]] void EndProgram() override {
    Log("EndProgram");
    throw ProgramEnd{0};
  }

  // How long every tune takes on the virtual clock.
  double tuneSeconds = 0.05;

 private:
  struct Press {
    double at;
    std::string text;
  };

  void Log(std::string what) { log_.push_back({std::move(what)}); }

  // Lets time pass; every key due by then joins the queue, in the order of its time.
  void Advance(double seconds) {
    elapsed_ += seconds;
    for (const Press* due = NextPress(); due != nullptr && due->at <= elapsed_; due = NextPress()) {
      if (!due->text.empty())
        queue_.push_back(due->text);
      timed_.erase(timed_.begin() + (due - timed_.data()));
    }
  }

  // The earliest press still to come; a pause ends at it, since every press after the call counts.
  const Press* NextPress() const {
    const Press* next = nullptr;
    for (const auto& press : timed_) {
      if (next == nullptr || press.at < next->at)
        next = &press;
    }
    return next;
  }

  std::vector<Call> log_;
  std::vector<Printed> printed_;
  int row_ = 1, column_ = 1, colour_ = 15;
  std::vector<Press> timed_;
  std::map<int, std::vector<Press>> duringPause_;
  std::map<int, std::vector<Press>> duringTune_;
  std::deque<std::string> queue_;
  double clockStart_ = 0;
  double elapsed_ = 0;
  int pauses_ = 0;
  int tunes_ = 0;
  std::vector<double> waits_;
  int endingWait_ = 0;
  std::int64_t polls_ = 0;
};

}  // namespace volutrix::testing
