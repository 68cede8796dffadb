// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <functional>

namespace volutrix::platform {

// The top-level window. Its resizes, state changes and close requests go to the toolkit layer.
// Becoming minimised and being restored count as resizes: the client area's size, as the program
// sees it, goes to nothing and comes back, though on X11 the window keeps its size throughout.
class MainWindow : public QMainWindow {
 public:
  MainWindow(std::function<void()> onResize, std::function<void()> onClose);

  // Larger than its maximum size, for the moment before it is brought back.
  bool Oversized() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void()> onResize_;
  std::function<void()> onClose_;
  bool minimised_ = false;
};

}  // namespace volutrix::platform
