// SPDX-License-Identifier: MIT
#include "volutrix/command_line/command_line_reply.h"

#include <gtest/gtest.h>

#include <array>

namespace volutrix {
namespace {

TEST(CommandLineReply, HelpAlignsTheMeaningsInOneColumn) {
  constexpr std::array<OptionHelp, 2> kRows{
      {{"--help", "show this help"}, {"-platform NAME", "the platform"}}};
  const auto reply = HelpReply("brisan", "Draws spirals.", kRows, "Keys: none.");
  EXPECT_EQ(reply.exitStatus, 0);
  EXPECT_EQ(reply.text,
            "Usage: brisan [OPTION]...\n"
            "Draws spirals.\n"
            "\n"
            "Options:\n"
            "  --help          show this help\n"
            "  -platform NAME  the platform\n"
            "\n"
            "Keys: none.\n");
}

TEST(CommandLineReply, UsageErrorIsOneLineWithStatus2) {
  const auto reply = UsageErrorReply("corvenal", "unknown option '--x'");
  EXPECT_EQ(reply.exitStatus, 2);
  EXPECT_EQ(reply.text, "corvenal: unknown option '--x'; see 'corvenal --help'\n");
}

}  // namespace
}  // namespace volutrix
