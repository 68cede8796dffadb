// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "volutrix/window/toolkit.h"

namespace volutrix::platform {

// The window toolkit on Qt 6 Widgets. It owns the application object, so it is made once, first,
// on the program's one thread; callers never see Qt.
class QtToolkit : public window::Toolkit {
 public:
  QtToolkit(int& argc, char** argv);
  ~QtToolkit() override;
  QtToolkit(const QtToolkit&) = delete;
  QtToolkit& operator=(const QtToolkit&) = delete;

  // Raises the load event, shows the window and handles its events until the program is ended
  // (EndProgram, the window's close button, SIGINT or SIGTERM). Returns the exit status: 0, or 1
  // when another program destroyed the window.
  int Run();
  // Shows the window after raising the load event, without running the event loop: for a caller
  // that drives the events itself.
  void Show();

  window::Window& CreateWindow(const window::WindowDesign& design, window::Handler onLoad,
                               window::Handler onResize) override;
  window::BottomBar& Bar() override;
  int AddMenu(std::string_view caption, window::Handler onOpen) override;
  void AddMenuItem(int menu, std::string_view caption, window::Handler onChoose) override;
  window::PushButton& AddButton(const window::ControlPlace& place, std::string_view caption,
                                bool enabled, window::Handler onClick) override;
  window::Slider& AddSlider(const window::ControlPlace& place, int minimum, int maximum, int value,
                            window::Handler onChange) override;
  window::Timer& CreateTimer(int milliseconds, window::Handler onTick) override;
  void ShowInformation(std::string_view title, std::string_view text) override;
  void PumpEvents() override;
  void EndProgram() override;
  std::uint64_t ClockSeed() const override;

  // Whether the program has been ended.
  bool Ended() const;

  // `onUp` runs once, when the window is first exposed on the screen.
  void WhenWindowIsUp(std::function<void()> onUp);
  // What holds up a window that has not come up yet: what Qt said of its platform or of a call to
  // the system that failed, else a session bus that Qt talks to and that does not answer; empty
  // when nothing tells. Safe from any thread, also while the main thread is stuck inside Qt.
  static std::string StartCause();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace volutrix::platform
