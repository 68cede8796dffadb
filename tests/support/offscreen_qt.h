// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "volutrix/platform/window/qt_toolkit.h"

namespace volutrix::testing {

// A fresh Qt toolkit on Qt's offscreen platform, so that a test needs no display; its one screen
// is Qt's default, 800x600 at 96 dots per inch, or as large as asked.
inline std::unique_ptr<platform::QtToolkit> MakeOffscreenToolkit(int screenWidth = 0,
                                                                 int screenHeight = 0) {
  std::string platform = "offscreen";
  std::string config;
  if (screenWidth > 0) {
    // One file a process: tests in parallel processes must never read one another's half-written
    // file.
    config = ::testing::TempDir() + "offscreen-" + std::to_string(getpid()) + "-" +
             std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + ".json";
    std::ofstream(config) << R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": )"
                          << screenWidth << R"(, "height": )" << screenHeight
                          << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    platform += ":configfile=" + config;
  }
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  static int argc = 1;
  static char name[] = "volutrix_test";
  static char* argv[] = {name, nullptr};
  auto toolkit = std::make_unique<platform::QtToolkit>(argc, argv);
  // The platform has read its screens by now.
  if (!config.empty())
    std::remove(config.c_str());
  return toolkit;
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
