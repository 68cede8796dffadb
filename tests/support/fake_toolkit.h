// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "volutrix/window/toolkit.h"

namespace volutrix::testing {

// The toolkit as a test drives it: everything a program does to it is recorded, and every event is
// raised by the test, synchronously, in the order it chooses. A resize that the program asks for
// from inside its own resize handler raises the next resize at once, nested, as a desktop toolkit
// may. Pumping runs whatever the test queued for that pump, so handlers can be nested at a chosen
// step of a drawing.
class FakeToolkit : public window::Toolkit {
 public:
  // The frame around the client area, in twips: borders, caption bar and menu bar.
  static constexpr double kFrameWidth = 120;
  static constexpr double kFrameHeight = 690;

  struct Line {
    double x1, y1, x2, y2;
    RgbColour colour;
  };

  class FakeButton : public window::PushButton {
   public:
    FakeButton(const window::ControlPlace& place, std::string_view caption, bool enabled,
               window::Handler onClick)
        : place_(place), caption_(caption), enabled_(enabled), onClick_(std::move(onClick)) {}
    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view caption) override { caption_ = caption; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    double Left() const override { return place_.left; }
    void SetLeft(double left) override { place_.left = left; }
    double Width() const override { return place_.width; }
    double Height() const override { return place_.height; }
    // A user's click: a disabled button ignores it.
    void Click() {
      if (enabled_ && onClick_)
        onClick_();
    }

   private:
    window::ControlPlace place_;
    std::string caption_;
    bool enabled_;
    window::Handler onClick_;
  };

  class FakeSlider : public window::Slider {
   public:
    FakeSlider(const window::ControlPlace& place, int minimum, int maximum, int value,
               window::Handler onChange)
        : place_(place),
          minimum_(minimum),
          maximum_(maximum),
          value_(value),
          onChange_(std::move(onChange)) {}
    int Minimum() const override { return minimum_; }
    int Maximum() const override { return maximum_; }
    int Value() const override { return value_; }
    double Left() const override { return place_.left; }
    void SetLeft(double left) override { place_.left = left; }
    double Width() const override { return place_.width; }
    double Height() const override { return place_.height; }
    // A user's move of the thumb; the change event follows only when the value changed.
    void MoveTo(int value) {
      if (value == value_)
        return;
      value_ = value;
      if (onChange_)
        onChange_();
    }

   private:
    window::ControlPlace place_;
    int minimum_;
    int maximum_;
    int value_;
    window::Handler onChange_;
  };

  class FakeBar : public window::BottomBar {
   public:
    double Height() const override { return height_; }
    void SetHeight(double height) override { height_ = height; }

   private:
    double height_ = 300;
  };

  class FakeTimer : public window::Timer {
   public:
    FakeTimer(int interval, window::Handler onTick)
        : interval_(interval), onTick_(std::move(onTick)) {}
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    int Interval() const override { return interval_; }
    void SetInterval(int milliseconds) override { interval_ = milliseconds; }
    // The tick falling due: delivered only to an enabled timer and never nested in a tick.
    // Returns whether it was delivered.
    bool Tick() {
      if (!enabled_ || ticking_)
        return false;
      ticking_ = true;
      try {
        if (onTick_)
          onTick_();
      } catch (const window::ProgramEnded&) {
        // The program was ended inside the tick; the drawing has been abandoned.
      }
      ticking_ = false;
      return true;
    }

   private:
    bool enabled_ = false;
    int interval_;
    window::Handler onTick_;
    bool ticking_ = false;
  };

  class FakeWindow : public window::Window {
   public:
    FakeWindow(FakeToolkit& toolkit, const window::WindowDesign& made, window::Handler onLoad,
               window::Handler onResize)
        : design(made),
          clientWidth_(made.clientWidth),
          clientHeight_(made.clientHeight),
          toolkit_(toolkit),
          onLoad_(std::move(onLoad)),
          onResize_(std::move(onResize)) {}

    double ClientWidth() const override { return minimised_ ? 0 : clientWidth_; }
    double ClientHeight() const override { return minimised_ ? 0 : clientHeight_; }
    double OuterWidth() const override { return clientWidth_ + kFrameWidth; }
    double OuterHeight() const override { return clientHeight_ + kFrameHeight; }
    void SetOuterWidth(double width) override {
      outerSizesSet.push_back({width, OuterHeight()});
      Resize(width, OuterHeight());
    }
    void SetOuterHeight(double height) override {
      outerSizesSet.push_back({OuterWidth(), height});
      Resize(OuterWidth(), height);
    }
    bool Minimised() const override { return minimised_; }

    void Clear() override {
      ++clears;
      lines.clear();
      toolkit_.Record("clear");
    }
    void PlotPoint(double x, double y) override { current_ = {x, y}; }
    void LineTo(double x, double y, RgbColour colour) override {
      lines.push_back({current_.first, current_.second, x, y, colour});
      current_ = {x, y};
    }
    void Line(double x1, double y1, double x2, double y2, RgbColour colour) override {
      lines.push_back({x1, y1, x2, y2, colour});
    }

    // The window's life as the user and the toolkit make it.
    void Load() { onLoad_(); }
    void Show() { RaiseResize(); }
    void UserResize(double outerWidth, double outerHeight) { Resize(outerWidth, outerHeight); }
    // One resize each, the size unchanged, as the Qt layer raises them.
    void Minimise() {
      minimised_ = true;
      RaiseResize();
    }
    void Restore() {
      minimised_ = false;
      RaiseResize();
    }

    window::WindowDesign design;
    std::vector<std::pair<double, double>> outerSizesSet;
    int resizes = 0;
    int clears = 0;
    std::vector<FakeToolkit::Line> lines;

   private:
    void Resize(double outerWidth, double outerHeight) {
      clientWidth_ = outerWidth - kFrameWidth;
      clientHeight_ = outerHeight - kFrameHeight;
      RaiseResize();
    }
    void RaiseResize() {
      ++resizes;
      onResize_();
    }

    double clientWidth_;
    double clientHeight_;
    bool minimised_ = false;
    std::pair<double, double> current_{0, 0};
    FakeToolkit& toolkit_;
    window::Handler onLoad_;
    window::Handler onResize_;
  };

  struct Menu {
    std::string caption;
    window::Handler onOpen;
    std::vector<std::pair<std::string, window::Handler>> items;
  };

  window::Window& CreateWindow(const window::WindowDesign& design, window::Handler onLoad,
                               window::Handler onResize) override {
    window_ = std::make_unique<FakeWindow>(*this, design, std::move(onLoad), std::move(onResize));
    return *window_;
  }
  window::BottomBar& Bar() override { return bar_; }
  int AddMenu(std::string_view caption, window::Handler onOpen) override {
    menus.push_back({std::string(caption), std::move(onOpen), {}});
    return static_cast<int>(menus.size()) - 1;
  }
  void AddMenuItem(int menu, std::string_view caption, window::Handler onChoose) override {
    menus.at(static_cast<std::size_t>(menu)).items.emplace_back(caption, std::move(onChoose));
  }
  window::PushButton& AddButton(const window::ControlPlace& place, std::string_view caption,
                                bool enabled, window::Handler onClick) override {
    buttons.push_back(std::make_unique<FakeButton>(place, caption, enabled, std::move(onClick)));
    return *buttons.back();
  }
  window::Slider& AddSlider(const window::ControlPlace& place, int minimum, int maximum, int value,
                            window::Handler onChange) override {
    sliders.push_back(
        std::make_unique<FakeSlider>(place, minimum, maximum, value, std::move(onChange)));
    return *sliders.back();
  }
  window::Timer& CreateTimer(int milliseconds, window::Handler onTick) override {
    timer_ = std::make_unique<FakeTimer>(milliseconds, std::move(onTick));
    return *timer_;
  }
  void ShowInformation(std::string_view title, std::string_view text) override {
    informationBoxes.emplace_back(title, text);
  }
  void PumpEvents() override {
    ++pumps;
    if (auto planned = atPump_.find(pumps); planned != atPump_.end()) {
      auto action = std::move(planned->second);
      atPump_.erase(planned);
      action();
    }
    if (ended)
      throw window::ProgramEnded{};
  }
  void EndProgram() override { ended = true; }
  std::uint64_t ClockSeed() const override { return seed; }

  // Runs `action` inside pump number `pump` (counting from 1), as if its event had been pending.
  void AtPump(int pump, std::function<void()> action) { atPump_[pump] = std::move(action); }
  // Opens menu `menu` and chooses item `item` of it, as the user does.
  void Choose(std::size_t menu, std::size_t item) {
    if (menus.at(menu).onOpen)
      menus.at(menu).onOpen();
    if (auto& chosen = menus.at(menu).items.at(item).second)
      chosen();
  }
  void Record(std::string what) { events.push_back(std::move(what)); }

  FakeWindow& Form() { return *window_; }
  FakeTimer& TimerOf() { return *timer_; }
  FakeButton& Button(std::size_t index) { return *buttons.at(index); }
  FakeSlider& SliderAt(std::size_t index) { return *sliders.at(index); }

  std::uint64_t seed = 1;
  int pumps = 0;
  bool ended = false;
  std::vector<Menu> menus;
  std::vector<std::unique_ptr<FakeButton>> buttons;
  std::vector<std::unique_ptr<FakeSlider>> sliders;
  std::vector<std::pair<std::string, std::string>> informationBoxes;
  std::vector<std::string> events;

 private:
  std::unique_ptr<FakeWindow> window_;
  FakeBar bar_;
  std::unique_ptr<FakeTimer> timer_;
  std::map<int, std::function<void()>> atPump_;
};

}  // namespace volutrix::testing
