// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace volutrix::platform {

// The client area below the menu bar. Drawings go into an image that the widget keeps, so that a
// window that was covered or minimised shows its picture again; the image has the screen's
// device resolution. What changed reaches the screen as a dirty rectangle at most once per display
// refresh, however often the drawing pumps events.
class CanvasWidget : public QWidget {
 public:
  CanvasWidget(QColor background, QWidget* parent);

  void Clear();
  void PlotPoint(QPointF at);
  void LineTo(QPointF to, QColor colour);
  void Line(QPointF from, QPointF to, QColor colour);

  // Closes the painter on the image, so that the image can be shown or copied.
  void EndPainting();

  // The bottom bar stays docked here; the canvas places it on every resize.
  void DockAtBottom(QWidget* bar, int height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Opens the painter on the image unless it is open; false when there is no image to paint on.
  bool StartPainting();
  void MarkDirty(QPointF from, QPointF to);
  void MarkAllDirty();
  void StartFlushTimer();
  void Flush();
  // Whether the window is, for a moment, larger than it may be: nothing is painted or kept for it.
  bool InOversizedWindow() const;
  // Sizes the image to the widget, keeping what was drawn where it still fits.
  void FitImage();
  void PlaceBar();

  QColor background_;
  QImage image_;
  QSize unfitSize_;
  QPainter painter_;
  QPointF current_;
  // The bounds of what was drawn since the last flush, kept as plain numbers because they grow
  // with every line.
  double dirtyLeft_ = 0, dirtyTop_ = 0, dirtyRight_ = -1, dirtyBottom_ = -1;
  QPen pen_;
  QTimer flushTimer_;
  QWidget* bar_ = nullptr;
  int barHeight_ = 0;
};

}  // namespace volutrix::platform
