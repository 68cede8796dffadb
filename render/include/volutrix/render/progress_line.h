// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>

namespace volutrix::render {

// One line of progress on a terminal, which a long run writes over as it goes
// ("volutrix-render: picture 3 of 10") and ends before anything else is said there. Where it is
// not shown (standard error is no terminal), nothing of it is written.
class ProgressLine {
 public:
  ProgressLine(std::FILE* errors, bool shown) : errors_(errors), shown_(shown) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Writes `text` over what the line said before.
  void Show(const std::string& text);
  // Ends the line, if anything was shown on it, so that what follows starts a line of its own.
  void End();

 private:
  std::FILE* errors_;
  bool shown_;
  std::size_t length_ = 0;  // of the text shown last; 0 while the line is not begun
};

}  // namespace volutrix::render
