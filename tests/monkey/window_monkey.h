// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "watched_toolkit.h"

namespace volutrix::testing {

// How the monkey ends the program once its time is up: each of them ends it at once.
enum class MonkeyEnding { EndButton, EndMenuItem, ClosingTheWindow };

// A user gone wild at the window, through its real widgets: menu commands, the left button, the
// sliders, resizes from below the minimum to far beyond the screen, minimising and restoring, and
// the information boxes now and then. It acts from a timer of its own, so most of its actions
// arrive inside the event pumping of a picture being drawn, and it goes on acting inside the
// loop of an open box. While a menu or a box is open, or the window is minimised, it does only
// what a user then can. The seed fixes the sequence of its choices.
class WindowMonkey {
 public:
  struct Count {
    long sent = 0;
    long inTick = 0;  // of those, sent while a tick was running
  };

  WindowMonkey(QMainWindow& main, const WatchedToolkit& watched, std::uint32_t seed,
               std::chrono::milliseconds length, std::function<void()> beforeTheEnd);

  void Start();
  MonkeyEnding Ending() const { return ending_; }
  const std::map<std::string, Count>& Counts() const { return counts_; }
  Count Total() const;

 private:
  void Act();
  void ActOnBox(QWidget& box, bool timeUp);
  void ActOnMenu(QMenu& menu, bool timeUp);
  void ActOnWindow();
  void End();

  void OpenMenu(int menu);
  void ChooseItem(QMenu& menu, int item);
  void MoveSlider();
  void Resize();
  int PickSize(int ordinaryLow, int ordinaryHigh);

  int Uniform(int low, int high);
  bool Chance(double probability);
  void Record(const std::string& kind);

  QMainWindow& main_;
  const WatchedToolkit& watched_;
  std::mt19937 random_;
  std::chrono::milliseconds length_;
  std::function<void()> beforeTheEnd_;
  MonkeyEnding ending_;
  bool endBegun_ = false;
  bool ended_ = false;
  QElapsedTimer clock_;
  QTimer timer_;
  std::map<std::string, Count> counts_;
};

}  // namespace volutrix::testing
