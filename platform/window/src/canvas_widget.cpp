// SPDX-License-Identifier: MIT
#include "canvas_widget.h"

#include "main_window.h"

#include <QPaintEvent>
#include <QPen>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace volutrix::platform {

namespace {

constexpr double kFallbackRefreshRate = 60;
constexpr double kMillisecondsPerSecond = 1000;
// The dirty rectangle of a line reaches one pixel beyond its ends on every side, for rounding.
constexpr int kDirtyMargin = 1;

}  // namespace

CanvasWidget::CanvasWidget(QColor background, QWidget* parent)
    : QWidget(parent), background_(background) {
  // The widget paints every pixel of its dirty region itself from the image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // The drawing area holds the keyboard focus, so that keys not aimed at a control press nothing.
  setFocusPolicy(Qt::StrongFocus);
  // A zero-width pen is cosmetic: one device pixel wide at any pixel density.
  pen_.setWidth(0);
  flushTimer_.setSingleShot(true);
  flushTimer_.setTimerType(Qt::PreciseTimer);
  connect(&flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
}

void CanvasWidget::Clear() {
  EndPainting();
  FitImage();
  image_.fill(background_);
  MarkAllDirty();
}

void CanvasWidget::PlotPoint(QPointF at) {
  current_ = at;
  if (!StartPainting())
    return;
  pen_.setColor(palette().color(QPalette::WindowText));
  painter_.setPen(pen_);
  painter_.drawPoint(at);
  MarkDirty(at, at);
}

void CanvasWidget::LineTo(QPointF to, QColor colour) {
  Line(current_, to, colour);
  current_ = to;
}

void CanvasWidget::Line(QPointF from, QPointF to, QColor colour) {
  if (!StartPainting())
    return;
  pen_.setColor(colour);
  painter_.setPen(pen_);
  painter_.drawLine(from, to);
  MarkDirty(from, to);
}

void CanvasWidget::EndPainting() {
  if (painter_.isActive())
    painter_.end();
}

void CanvasWidget::DockAtBottom(QWidget* bar, int height) {
  bar_ = bar;
  barHeight_ = height;
  PlaceBar();
}

bool CanvasWidget::InOversizedWindow() const {
  const auto* main = dynamic_cast<const MainWindow*>(window());
  return main && main->Oversized();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
  if (InOversizedWindow())
    return;
  EndPainting();
  FitImage();
  QPainter screen(this);
  const QRect area = event->rect();
  if (image_.isNull()) {
    screen.fillRect(area, background_);
    return;
  }
  const double ratio = image_.devicePixelRatio();
  screen.drawImage(
      area, image_,
      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
}

void CanvasWidget::resizeEvent(QResizeEvent*) {
  EndPainting();
  FitImage();
  PlaceBar();
}

bool CanvasWidget::StartPainting() {
  if (!painter_.isActive()) {
    FitImage();
    // An image too large for memory is null: the drawing then goes nowhere until the next size.
    if (image_.isNull())
      return false;
    painter_.begin(&image_);
  }
  return true;
}

void CanvasWidget::MarkDirty(QPointF from, QPointF to) {
  if (dirtyRight_ < dirtyLeft_) {
    dirtyLeft_ = dirtyRight_ = from.x();
    dirtyTop_ = dirtyBottom_ = from.y();
  }
  dirtyLeft_ = std::min({dirtyLeft_, from.x(), to.x()});
  dirtyRight_ = std::max({dirtyRight_, from.x(), to.x()});
  dirtyTop_ = std::min({dirtyTop_, from.y(), to.y()});
  dirtyBottom_ = std::max({dirtyBottom_, from.y(), to.y()});
  StartFlushTimer();
}

void CanvasWidget::MarkAllDirty() {
  dirtyLeft_ = 0;
  dirtyTop_ = 0;
  dirtyRight_ = width();
  dirtyBottom_ = height();
  StartFlushTimer();
}

void CanvasWidget::StartFlushTimer() {
  if (flushTimer_.isActive())
    return;
  const QScreen* display = screen();
  const double rate =
      display && display->refreshRate() > 0 ? display->refreshRate() : kFallbackRefreshRate;
  flushTimer_.start(static_cast<int>(std::ceil(kMillisecondsPerSecond / rate)));
}

void CanvasWidget::Flush() {
  if (dirtyRight_ < dirtyLeft_)
    return;
  const QRect dirty = QRectF(QPointF(dirtyLeft_, dirtyTop_), QPointF(dirtyRight_, dirtyBottom_))
                          .toAlignedRect()
                          .adjusted(-kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin);
  dirtyRight_ = -1;
  dirtyLeft_ = 0;
  update(dirty);
}

void CanvasWidget::FitImage() {
  if (InOversizedWindow())
    return;
  const double ratio = devicePixelRatioF();
  const QSize size(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                   std::max(1, static_cast<int>(std::ceil(height() * ratio))));
  if (image_.size() == size && image_.devicePixelRatio() == ratio)
    return;
  // A size whose image did not fit in memory is not tried again for every line.
  if (image_.isNull() && size == unfitSize_)
    return;
  const bool painting = painter_.isActive();
  EndPainting();
  QImage fitted(size, QImage::Format_RGB32);
  if (fitted.isNull()) {
    unfitSize_ = size;
    image_ = QImage();
    return;
  }
  fitted.setDevicePixelRatio(ratio);
  fitted.fill(background_);
  if (!image_.isNull()) {
    QPainter copy(&fitted);
    copy.drawImage(QPointF(0, 0), image_);
  }
  image_ = std::move(fitted);
  if (painting)
    painter_.begin(&image_);
}

void CanvasWidget::PlaceBar() {
  if (bar_)
    bar_->setGeometry(0, height() - barHeight_, width(), barHeight_);
}

}  // namespace volutrix::platform
