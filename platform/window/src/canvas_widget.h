// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "volutrix/raster/pixel_grid.h"

namespace volutrix::platform {

// The client area below the menu bar. Drawings go into an image that the widget keeps, so that a
// window that was covered or minimised shows its picture again; the image has the screen's
// device resolution, and lines are painted into it one device pixel wide by the shared line
// painter, with no allocation. What changed reaches the screen as a dirty rectangle at most once
// per display refresh, however often the drawing pumps events.
class CanvasWidget : public QWidget {
 public:
  CanvasWidget(QColor background, QWidget* parent);

  // Points are in the widget's logical pixels, real-valued; pixel (x, y) is centred on (x, y).
  void Clear();
  void PlotPoint(QPointF at);
  void LineTo(QPointF to, QRgb colour);
  void Line(QPointF from, QPointF to, QRgb colour);

  // The bottom bar stays docked here; the canvas places it on every resize.
  void DockAtBottom(QWidget* bar, int height);

  // The drawing area: the widget above the bar, in its logical pixels.
  QRect DrawingArea() const;
  // Whether there is a picture to give: a kept image and a drawing area that is not empty.
  bool HasPicture() const;
  // The drawing area as it stands, at the image's device pixels and without the bar's strip: a
  // copy of its own, which the drawing goes on without. Null when there is no picture.
  QImage Picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Paints one line into the image and marks what it painted for the screen.
  void Paint(QPointF from, QPointF to, QRgb colour);
  void MarkDirty(const raster::PixelBox& painted);
  void MarkAllDirty();
  void StartFlushTimer();
  void Flush();
  // Whether the window is, for a moment, larger than it may be: nothing is painted or kept for it.
  bool InOversizedWindow() const;
  // Sizes the image to the widget, keeping what was drawn where it still fits.
  void FitImage();
  void PlaceBar();

  QColor background_;
  // Never copied, so that the grid below stays its own pixels.
  QImage image_;
  // Where lines are painted: the image's pixels, at its device pixels to the logical pixel; empty
  // without an image.
  raster::PixelGrid<std::uint32_t> grid_{nullptr, 0, 0, 0};
  double gridRatio_ = 1;
  QSize unfitSize_;
  QPointF current_;
  // What was painted since the last flush, in the image's device pixels.
  raster::PixelBox dirty_;
  QTimer flushTimer_;
  QWidget* bar_ = nullptr;
  int barHeight_ = 0;
};

}  // namespace volutrix::platform
