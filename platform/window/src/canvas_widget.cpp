#include "canvas_widget.h"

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
  flushTimer_.setSingleShot(true);
  flushTimer_.setTimerType(Qt::PreciseTimer);
  connect(&flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
}

void CanvasWidget::Clear() {
  EndPainting();
  FitImage();
  image_.fill(background_);
  dirty_ = rect();
  if (!flushTimer_.isActive())
    flushTimer_.start(0);
}

void CanvasWidget::PlotPoint(QPointF at) {
  QPainter& painter = Painter();
  painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
  painter.drawPoint(at);
  current_ = at;
  MarkDirty(at, at);
}

void CanvasWidget::LineTo(QPointF to, QColor colour) {
  Line(current_, to, colour);
  current_ = to;
}

void CanvasWidget::Line(QPointF from, QPointF to, QColor colour) {
  QPainter& painter = Painter();
  // A zero-width pen is cosmetic: one device pixel wide at any pixel density.
  painter.setPen(QPen(colour, 0));
  painter.drawLine(from, to);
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

void CanvasWidget::paintEvent(QPaintEvent* event) {
  EndPainting();
  FitImage();
  QPainter screen(this);
  const QRect area = event->rect();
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

QPainter& CanvasWidget::Painter() {
  if (!painter_.isActive()) {
    FitImage();
    painter_.begin(&image_);
  }
  return painter_;
}

void CanvasWidget::MarkDirty(QPointF from, QPointF to) {
  const QRect line = QRectF(from, to).normalized().toAlignedRect().adjusted(
      -kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin);
  dirty_ = dirty_.united(line);
  if (flushTimer_.isActive())
    return;
  const QScreen* display = screen();
  const double rate =
      display && display->refreshRate() > 0 ? display->refreshRate() : kFallbackRefreshRate;
  flushTimer_.start(static_cast<int>(std::ceil(kMillisecondsPerSecond / rate)));
}

void CanvasWidget::Flush() {
  EndPainting();
  update(dirty_);
  dirty_ = QRect();
}

void CanvasWidget::FitImage() {
  const double ratio = devicePixelRatioF();
  const QSize size(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                   std::max(1, static_cast<int>(std::ceil(height() * ratio))));
  if (image_.size() == size && image_.devicePixelRatio() == ratio)
    return;
  const bool painting = painter_.isActive();
  EndPainting();
  QImage fitted(size, QImage::Format_RGB32);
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
