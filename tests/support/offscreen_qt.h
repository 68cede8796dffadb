// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "volutrix/platform/window/qt_toolkit.h"

namespace volutrix::testing {

// A fresh Qt toolkit on Qt's offscreen platform, so that a test needs no display.
inline std::unique_ptr<platform::QtToolkit> MakeOffscreenToolkit() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "volutrix_test";
  static char* argv[] = {name, nullptr};
  return std::make_unique<platform::QtToolkit>(argc, argv);
}

// The toolkit's one window, as the user's desktop sees it.
inline QMainWindow* FindMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<QMainWindow*>(widget))
      return found;
  }
  return nullptr;
}

}  // namespace volutrix::testing
