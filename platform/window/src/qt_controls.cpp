// SPDX-License-Identifier: MIT
#include "qt_controls.h"

#include <utility>

namespace volutrix::platform {

namespace {

QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtPushButton::QtPushButton(QWidget& bar, const Twips& twips, const window::ControlPlace& place,
                           std::string_view caption, bool enabled, window::Handler onClick,
                           const Dispatcher& dispatcher)
    : button_(std::make_unique<QPushButton>(ToQt(caption), &bar)), place_(place, twips, *button_) {
  button_->setEnabled(enabled);
  // Enter and Space go to the drawing's menu and buttons only when the user means them.
  button_->setAutoDefault(false);
  // A button that held the focus would take a stray SPACE as a click, and End would end the
  // program; the buttons are reached by the mouse and their access keys only.
  button_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button_.get(), &QPushButton::clicked,
                   [onClick = std::move(onClick), &dispatcher] { dispatcher.Run(onClick); });
}

std::string QtPushButton::Caption() const {
  return button_->text().toStdString();
}
void QtPushButton::SetCaption(std::string_view caption) {
  button_->setText(ToQt(caption));
}
bool QtPushButton::Enabled() const {
  return button_->isEnabled();
}
void QtPushButton::SetEnabled(bool enabled) {
  button_->setEnabled(enabled);
}

QtSlider::QtSlider(QWidget& bar, const Twips& twips, const window::ControlPlace& place, int minimum,
                   int maximum, int value, window::Handler onChange, const Dispatcher& dispatcher)
    : slider_(std::make_unique<QScrollBar>(Qt::Horizontal, &bar)), place_(place, twips, *slider_) {
  slider_->setRange(minimum, maximum);
  slider_->setPageStep(1);
  slider_->setValue(value);
  // Every change restarts the picture: a drag changes the value once, when the thumb is let go,
  // not at every value it passes on the way.
  slider_->setTracking(false);
  // Connected after the initial value, which is no change by anyone.
  QObject::connect(slider_.get(), &QScrollBar::valueChanged,
                   [onChange = std::move(onChange), &dispatcher] { dispatcher.Run(onChange); });
}

QtTimer::QtTimer(int interval, window::Handler onTick, const Dispatcher& dispatcher)
    : onTick_(std::move(onTick)), dispatcher_(dispatcher) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(interval);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void QtTimer::SetEnabled(bool enabled) {
  if (enabled && !timer_.isActive()) {
    timer_.start();
  } else if (!enabled) {
    timer_.stop();
  }
}

void QtTimer::SetInterval(int milliseconds) {
  timer_.setInterval(milliseconds);
  // A running QTimer restarts on a new interval by itself; a stopped one counts afresh when
  // enabled.
}

void QtTimer::Tick() {
  if (ticking_ || dispatcher_.Ending())
    return;
  ticking_ = true;
  try {
    onTick_();
  } catch (const window::ProgramEnded&) {
    // The program ended inside this tick: the drawing that pumped has been abandoned, and the
    // event loop is already on its way out.
  }
  ticking_ = false;
}

}  // namespace volutrix::platform
