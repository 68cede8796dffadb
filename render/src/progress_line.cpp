// SPDX-License-Identifier: MIT
#include "volutrix/render/progress_line.h"

namespace volutrix::render {

void ProgressLine::Show(const std::string& text) {
  if (!shown_)
    return;
  std::string line = "\rvolutrix-render: " + text;
  // A shorter text than the last is padded, so that none of the last stays visible after it.
  if (line.size() < length_)
    line.append(length_ - line.size(), ' ');
  length_ = line.size();
  std::fputs(line.c_str(), errors_);
  std::fflush(errors_);
}

void ProgressLine::End() {
  if (length_ == 0)
    return;
  std::fputc('\n', errors_);
  length_ = 0;
}

}  // namespace volutrix::render
