// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace volutrix {

// Where a program tells, one line at a time, what another program may read as it comes: the seed
// lines of the pictures, say. Whoever reads them never holds the program up.
class LineSink {
 public:
  virtual ~LineSink() = default;

  // Hands over one line, given without its line end. Returns at once whatever the reader does: a
  // line that cannot be taken now is dropped, never waited for.
  virtual void WriteLine(std::string_view line) = 0;
};

}  // namespace volutrix
