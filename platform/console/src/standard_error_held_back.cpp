// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/standard_error_held_back.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace volutrix {

// Points standard error at /dev/null while the object lives and puts the saved descriptor back at
// the end.
StandardErrorHeldBack::StandardErrorHeldBack() : saved_(dup(STDERR_FILENO)) {
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && sink >= 0)
    dup2(sink, STDERR_FILENO);
  if (sink >= 0)
    close(sink);
}

StandardErrorHeldBack::~StandardErrorHeldBack() {
  if (saved_ < 0)
    return;
  // Flushed before the switch back, or text still buffered would reach the restored output.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace volutrix
