// SPDX-License-Identifier: MIT
#include "volutrix/command_line/command_line_reply.h"

#include <gtest/gtest.h>

namespace volutrix {
namespace {

// Checks that a usage error's text names the program twice, before the problem and in the help
// hint, and ends with a newline.
TEST(CommandLineReply, UsageErrorIsOneLineWithStatus2) {
  const auto reply = UsageErrorReply("corvenal", "unknown option '--x'");
  EXPECT_EQ(reply.exitStatus, 2);
  EXPECT_EQ(reply.text, "corvenal: unknown option '--x'; see 'corvenal --help'\n");
}

}  // namespace
}  // namespace volutrix
