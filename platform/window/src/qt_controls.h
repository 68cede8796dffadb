// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "twips.h"
#include "volutrix/window/toolkit.h"

namespace volutrix::platform {

// Runs a handler unless the program is ending; every event of the window goes through one.
class Dispatcher {
 public:
  bool Ending() const { return ending_; }
  void SetEnding() { ending_ = true; }
  void Run(const window::Handler& handler) const {
    if (!ending_ && handler)
      handler();
  }

 private:
  bool ending_ = false;
};

// A control of the bottom bar keeps its place in twips as it was set, and sits between the whole
// pixel edges nearest to its own edges, so that neighbours share an edge.
class BarPlace {
 public:
  BarPlace(const window::ControlPlace& place, const Twips& twips, QWidget& widget)
      : place_(place), twips_(twips), widget_(widget) {
    Apply();
  }
  double Left() const { return place_.left; }
  void SetLeft(double left) {
    place_.left = left;
    Apply();
  }
  double Width() const { return place_.width; }
  double Height() const { return place_.height; }

 private:
  void Apply() {
    const PixelRange across = twips_.NearestRangeX(place_.left, place_.width);
    const PixelRange down = twips_.NearestRangeY(place_.top, place_.height);
    widget_.setGeometry(across.start, down.start, across.length, down.length);
  }
  window::ControlPlace place_;
  const Twips& twips_;
  QWidget& widget_;
};

class QtPushButton : public window::PushButton {
 public:
  QtPushButton(QWidget& bar, const Twips& twips, const window::ControlPlace& place,
               std::string_view caption, bool enabled, window::Handler onClick,
               const Dispatcher& dispatcher);
  std::string Caption() const override;
  void SetCaption(std::string_view caption) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  double Left() const override { return place_.Left(); }
  void SetLeft(double left) override { place_.SetLeft(left); }
  double Width() const override { return place_.Width(); }
  double Height() const override { return place_.Height(); }

 private:
  std::unique_ptr<QPushButton> button_;
  BarPlace place_;
};

class QtSlider : public window::Slider {
 public:
  QtSlider(QWidget& bar, const Twips& twips, const window::ControlPlace& place, int minimum,
           int maximum, int value, window::Handler onChange, const Dispatcher& dispatcher);
  int Minimum() const override { return slider_->minimum(); }
  int Maximum() const override { return slider_->maximum(); }
  int Value() const override { return slider_->value(); }
  double Left() const override { return place_.Left(); }
  void SetLeft(double left) override { place_.SetLeft(left); }
  double Width() const override { return place_.Width(); }
  double Height() const override { return place_.Height(); }

 private:
  std::unique_ptr<QScrollBar> slider_;
  BarPlace place_;
};

// Qt guards a timer against nesting only by its identity, and a timer whose interval is set or
// that is started again gets a new one; so the guard is kept here, whatever the timer's identity.
class QtTimer : public window::Timer {
 public:
  QtTimer(int interval, window::Handler onTick, const Dispatcher& dispatcher);
  bool Enabled() const override { return timer_.isActive(); }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return timer_.interval(); }
  void SetInterval(int milliseconds) override;

 private:
  void Tick();

  QTimer timer_;
  window::Handler onTick_;
  const Dispatcher& dispatcher_;
  bool ticking_ = false;
};

}  // namespace volutrix::platform
