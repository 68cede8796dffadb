// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <functional>

namespace volutrix::platform {

// The top-level window. Its resizes, state changes and close requests go to the toolkit layer.
class MainWindow : public QMainWindow {
 public:
  MainWindow(std::function<void()> onResize, std::function<void()> onClose);

  // Larger than its maximum size, for the moment before it is brought back.
  bool Oversized() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void()> onResize_;
  std::function<void()> onClose_;
};

}  // namespace volutrix::platform
