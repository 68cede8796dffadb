// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace volutrix {

namespace {

constexpr std::string_view kLoss = ": lost the connection to the display\n";
// The line is made before it is needed: the handler only writes it. A longer program name is cut.
std::array<char, 256> line{};
std::size_t lineSize = 0;

// Xlib ends the process when this returns, so it says why and ends it first.
int ConnectionLost(::Display*) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), lineSize);
  _exit(1);
}

}  // namespace

void EndAtDisplayLoss(std::string_view program) {
  const std::size_t name = std::min(program.size(), line.size() - kLoss.size());
  std::copy_n(program.begin(), name, line.begin());
  std::copy(kLoss.begin(), kLoss.end(), line.begin() + std::ptrdiff_t(name));
  lineSize = name + kLoss.size();
  XSetIOErrorHandler(ConnectionLost);
}

}  // namespace volutrix
