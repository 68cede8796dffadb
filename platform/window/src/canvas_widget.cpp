// SPDX-License-Identifier: MIT
#include "canvas_widget.h"

#include "main_window.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "volutrix/raster/line_painter.h"

namespace volutrix::platform {

namespace {

constexpr double kFallbackRefreshRate = 60;
constexpr double kMillisecondsPerSecond = 1000;
// Qt brings a logical rectangle to device pixels by its own rounding, which at a fractional scale
// can leave out a device pixel on its edge; one logical pixel more on every side keeps each
// painted pixel inside what is repainted.
constexpr int kDirtyMargin = 1;

}  // namespace

CanvasWidget::CanvasWidget(QColor background, QWidget* parent)
    : QWidget(parent), background_(background) {
  // The widget paints every pixel of its dirty region itself from the image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // The drawing area holds the keyboard focus, so that keys not aimed at a control press nothing.
  setFocusPolicy(Qt::StrongFocus);
  flushTimer_.setSingleShot(true);
  flushTimer_.setTimerType(Qt::PreciseTimer);
  connect(&flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
}

void CanvasWidget::Clear() {
  FitImage();
  image_.fill(background_);
  MarkAllDirty();
}

void CanvasWidget::PlotPoint(QPointF at) {
  current_ = at;
  Paint(at, at, palette().color(QPalette::WindowText).rgb());
}

void CanvasWidget::LineTo(QPointF to, QRgb colour) {
  Paint(current_, to, colour);
  current_ = to;
}

void CanvasWidget::Line(QPointF from, QPointF to, QRgb colour) {
  Paint(from, to, colour);
}

void CanvasWidget::DockAtBottom(QWidget* bar, int height) {
  bar_ = bar;
  barHeight_ = height;
  PlaceBar();
}

QRect CanvasWidget::DrawingArea() const {
  return {0, 0, width(), std::max(0, height() - barHeight_)};
}

bool CanvasWidget::HasPicture() const {
  return !image_.isNull() && !DrawingArea().isEmpty();
}

QImage CanvasWidget::Picture() const {
  if (!HasPicture())
    return {};
  const double ratio = image_.devicePixelRatio();
  const int height =
      std::min(image_.height(), static_cast<int>(std::ceil(DrawingArea().height() * ratio)));
  // New pixels: an implicitly shared image would show the grid's later lines, and would leave the
  // grid painting into pixels that are no longer the canvas's own once the canvas writes to it.
  return image_.copy(0, 0, image_.width(), height);
}

bool CanvasWidget::InOversizedWindow() const {
  const auto* main = dynamic_cast<const MainWindow*>(window());
  return main && main->Oversized();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
  if (InOversizedWindow())
    return;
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
  FitImage();
  PlaceBar();
}

void CanvasWidget::Paint(QPointF from, QPointF to, QRgb colour) {
  // The image follows the widget's size and density at every resize, repaint and clearing, which
  // is soon enough and spares every line the question. An image too large for memory has an empty
  // grid: the drawing then goes nowhere until the next size.
  MarkDirty(raster::PaintLine<std::uint32_t>(grid_, from.x() * gridRatio_, from.y() * gridRatio_,
                                             to.x() * gridRatio_, to.y() * gridRatio_, colour));
}

void CanvasWidget::MarkDirty(const raster::PixelBox& painted) {
  if (painted.Empty())
    return;
  // The first change since the last flush starts the count to the next one.
  if (dirty_.Empty())
    StartFlushTimer();
  dirty_ = raster::Union(dirty_, painted);
}

void CanvasWidget::MarkAllDirty() {
  const double ratio = devicePixelRatioF();
  MarkDirty({0, 0, static_cast<int>(std::ceil(width() * ratio)) - 1,
             static_cast<int>(std::ceil(height() * ratio)) - 1});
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
  if (dirty_.Empty())
    return;
  // From the image's device pixels to the widget's logical ones, rounded outwards.
  const double ratio = devicePixelRatioF();
  const QRect dirty = QRect(QPoint(static_cast<int>(std::floor(dirty_.left / ratio)),
                                   static_cast<int>(std::floor(dirty_.top / ratio))),
                            QPoint(static_cast<int>(std::ceil((dirty_.right + 1) / ratio)) - 1,
                                   static_cast<int>(std::ceil((dirty_.bottom + 1) / ratio)) - 1))
                          .adjusted(-kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin);
  dirty_ = {};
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
  QImage fitted(size, QImage::Format_RGB32);
  if (fitted.isNull()) {
    unfitSize_ = size;
    image_ = QImage();
    grid_ = {};
    return;
  }
  fitted.setDevicePixelRatio(ratio);
  fitted.fill(background_);
  if (!image_.isNull()) {
    QPainter copy(&fitted);
    copy.drawImage(QPointF(0, 0), image_);
  }
  image_ = std::move(fitted);
  // bits() makes the image's pixels its own; nothing copies the image afterwards, so they stay so.
  grid_ = {reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
           image_.bytesPerLine() / qsizetype(sizeof(QRgb))};
  gridRatio_ = ratio;
}

void CanvasWidget::PlaceBar() {
  if (bar_)
    bar_->setGeometry(0, height() - barHeight_, width(), barHeight_);
}

}  // namespace volutrix::platform
