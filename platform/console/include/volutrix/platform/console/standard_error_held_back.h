// SPDX-License-Identifier: MIT
#pragma once

namespace volutrix {

// Standard error goes nowhere while this lives: the display and sound libraries that SDL tries
// write their own complaints there, and the one line that says what went wrong comes from the
// program.
class StandardErrorHeldBack {
 public:
  StandardErrorHeldBack();
  ~StandardErrorHeldBack();
  StandardErrorHeldBack(const StandardErrorHeldBack&) = delete;
  StandardErrorHeldBack& operator=(const StandardErrorHeldBack&) = delete;

 private:
  int saved_;
};

}  // namespace volutrix
