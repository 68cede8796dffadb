// SPDX-License-Identifier: MIT
#include "main_window.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <utility>

namespace volutrix::platform {

MainWindow::MainWindow(std::function<void()> onResize, std::function<void()> onClose)
    : onResize_(std::move(onResize)), onClose_(std::move(onClose)) {}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // The main window's layout has already given the client area its new size.
  QMainWindow::resizeEvent(event);
  onResize_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The toolkit hides the window itself as it ends the program.
  event->ignore();
  onClose_();
}

}  // namespace volutrix::platform
