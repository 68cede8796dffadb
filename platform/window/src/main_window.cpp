// SPDX-License-Identifier: MIT
#include "main_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QResizeEvent>
#include <utility>

namespace volutrix::platform {

MainWindow::MainWindow(std::function<void()> onResize, std::function<void()> onClose)
    : onResize_(std::move(onResize)), onClose_(std::move(onClose)) {}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // Without a window manager another client can make the window larger than its maximum, up to
  // the X limit of 32767 pixels a side. It is brought back as soon as Qt has taken in the new size;
  // meanwhile the client area neither paints nor keeps a picture for it.
  if (Oversized()) {
    QMetaObject::invokeMethod(
        this, [this] { resize(size().boundedTo(maximumSize())); }, Qt::QueuedConnection);
    return;
  }
  // The main window's layout has already given the client area its new size.
  QMainWindow::resizeEvent(event);
  onResize_();
}

bool MainWindow::Oversized() const {
  return width() > maximumWidth() || height() > maximumHeight();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || isMinimized() == minimised_)
    return;
  minimised_ = isMinimized();
  onResize_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The toolkit hides the window itself as it ends the program.
  event->ignore();
  onClose_();
}

}  // namespace volutrix::platform
