// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/seed_line_writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

namespace volutrix {

namespace {

constexpr std::string_view kNotRead = "standard output is not being read; seed lines are dropped";

// Whether the output takes a write now, without waiting: a pipe with room, a terminal, a file.
// A reader that has gone makes it writable too; the write then fails with EPIPE.
bool TakesAWriteNow(int output) {
  pollfd ready{output, POLLOUT, 0};
  int polled = 0;
  do {
    polled = ::poll(&ready, 1, 0);
  } while (polled < 0 && errno == EINTR);
  return polled == 1 && (ready.revents & POLLOUT) != 0;
}

}  // namespace

SeedLineWriter::SeedLineWriter(std::string program, int output, int complaints)
    : program_(std::move(program)), output_(output), complaints_(complaints) {}

void SeedLineWriter::WriteLine(std::string_view line) {
  text_.assign(line);
  text_ += '\n';
  std::string_view left = text_;
  // More than one write only where a write can be short: a file system that fills up mid-line.
  while (!left.empty()) {
    if (!TakesAWriteNow(output_)) {
      TellDropped(kNotRead);
      return;
    }
    const ssize_t written = ::write(output_, left.data(), left.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0) {
      const int error = errno;
      // EAGAIN: whoever shares the output has made it non-blocking, and it is full.
      if (error == EAGAIN || error == EPIPE) {
        TellDropped(kNotRead);
      } else {
        TellDropped("seed lines are dropped: " + std::string(std::strerror(error)));
      }
      return;
    }
    left.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SeedLineWriter::TellDropped(std::string_view why) {
  if (toldDropped_)
    return;
  toldDropped_ = true;
  const std::string told = program_ + ": " + std::string(why) + "\n";
  [[maybe_unused]] const auto written = ::write(complaints_, told.data(), told.size());
}

}  // namespace volutrix
