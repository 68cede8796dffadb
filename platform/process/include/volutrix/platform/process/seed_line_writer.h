// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>

#include "volutrix/command_line/line_sink.h"

namespace volutrix {

// Writes the seed lines to standard output (a pipe, a terminal, a file) without ever waiting for
// its reader. Each line goes whole in one write, or not at all: when the output cannot take it now
// (a reader that does not read, or one that has gone) or the write fails, the line is dropped, and
// the first drop is told once on standard error, in a line that begins with the program's name.
// A later line goes out again as soon as the output takes it.
//
// Standard output's open file is shared with whoever started the program, so it is never made
// non-blocking; the writer asks first whether the output takes a line now. A line is far shorter
// than a pipe's atomic write, so a pipe that has room takes it whole.
class SeedLineWriter final : public LineSink {
 public:
  // `output` and `complaints` are standard output and error but for tests.
  explicit SeedLineWriter(std::string program, int output = STDOUT_FILENO,
                          int complaints = STDERR_FILENO);

  void WriteLine(std::string_view line) override;

 private:
  void TellDropped(std::string_view why);

  std::string program_;
  int output_;
  int complaints_;
  // The line with its line end, kept so that its room is reused.
  std::string text_;
  bool toldDropped_ = false;
};

}  // namespace volutrix
