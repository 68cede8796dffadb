// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "volutrix/command_line/line_sink.h"

namespace volutrix::testing {

// A reader that takes every line as it comes.
class RecordingLineSink : public LineSink {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }

  std::vector<std::string> lines;
};

}  // namespace volutrix::testing
