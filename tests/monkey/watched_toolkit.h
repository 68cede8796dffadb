// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "volutrix/platform/window/qt_toolkit.h"
#include "volutrix/window/toolkit.h"

namespace volutrix::testing {

// The real Qt toolkit, with every handler the window gives it watched on its way through: how
// often it ran and how deeply it was ever nested inside itself. Everything else goes straight to
// Qt, so the window runs exactly as it does in the program.
class WatchedToolkit : public window::Toolkit {
 public:
  struct Watch {
    std::string name;
    int calls = 0;
    int depth = 0;
    int deepest = 0;
  };

  explicit WatchedToolkit(platform::QtToolkit& qt) : qt_(qt) {}

  window::Window& CreateWindow(const window::WindowDesign& design, window::Handler onLoad,
                               window::Handler onResize) override {
    return qt_.CreateWindow(design, Watched("Form_Load", std::move(onLoad)),
                            Watched("Form_Resize", std::move(onResize)));
  }
  window::BottomBar& Bar() override { return qt_.Bar(); }
  int AddMenu(std::string_view caption, window::Handler onOpen) override {
    return qt_.AddMenu(caption, Watched(caption, std::move(onOpen)));
  }
  void AddMenuItem(int menu, std::string_view caption, window::Handler onChoose) override {
    qt_.AddMenuItem(menu, caption, Watched(caption, std::move(onChoose)));
  }
  window::PushButton& AddButton(const window::ControlPlace& place, std::string_view caption,
                                bool enabled, window::Handler onClick) override {
    return qt_.AddButton(place, caption, enabled, Watched(caption, std::move(onClick)));
  }
  window::Slider& AddSlider(const window::ControlPlace& place, int minimum, int maximum, int value,
                            window::Handler onChange) override {
    return qt_.AddSlider(place, minimum, maximum, value,
                         Watched("slider " + std::to_string(maximum), std::move(onChange)));
  }
  window::Timer& CreateTimer(int milliseconds, window::Handler onTick) override {
    tick_ = &NewWatch("Timer1");
    return qt_.CreateTimer(milliseconds, [this, onTick = std::move(onTick)] {
      Run(*tick_, onTick);
      // Only a tick that returned, not one abandoned by the end of the program.
      if (afterTick)
        afterTick();
    });
  }
  void ShowInformation(std::string_view title, std::string_view text) override {
    ++boxes;
    qt_.ShowInformation(title, text);
  }
  void PumpEvents() override {
    ++pumps;
    if (beforePump)
      beforePump();
    qt_.PumpEvents();
  }
  void EndProgram() override { qt_.EndProgram(); }
  std::uint64_t ClockSeed() const override { return seed ? *seed : qt_.ClockSeed(); }

  bool InTick() const { return tick_ != nullptr && tick_->depth > 0; }
  const std::deque<Watch>& Watches() const { return watches_; }

  // When set, the window's generator starts from this instead of the clock, so that a run can be
  // repeated.
  std::optional<std::uint64_t> seed;
  // Runs after every tick that returned to the toolkit.
  std::function<void()> afterTick;
  // Runs as the window asks for its events, before they are handled.
  std::function<void()> beforePump;
  long pumps = 0;
  long boxes = 0;

 private:
  // The depth goes down again also when the end of the program unwinds the handler.
  struct Nesting {
    explicit Nesting(Watch& watch) : watch_(watch) {
      ++watch_.calls;
      if (++watch_.depth > watch_.deepest)
        watch_.deepest = watch_.depth;
    }
    ~Nesting() { --watch_.depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Watch& watch_;
  };

  static void Run(Watch& watch, const window::Handler& handler) {
    const Nesting nesting(watch);
    handler();
  }

  Watch& NewWatch(std::string_view name) {
    watches_.push_back(Watch{std::string(name)});
    return watches_.back();
  }

  window::Handler Watched(std::string_view name, window::Handler handler) {
    if (!handler)
      return {};
    Watch* watch = &NewWatch(name);
    return [watch, handler = std::move(handler)] { Run(*watch, handler); };
  }

  platform::QtToolkit& qt_;
  // A deque, so that the watches stay where the handlers point at them.
  std::deque<Watch> watches_;
  Watch* tick_ = nullptr;
};

}  // namespace volutrix::testing
