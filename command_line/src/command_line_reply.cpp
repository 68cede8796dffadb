// SPDX-License-Identifier: MIT
#include "volutrix/command_line/command_line_reply.h"

#include <cstdio>

#include "volutrix/command_line/release.h"

namespace volutrix {

namespace {

constexpr int kWriteFailedStatus = 1;

}  // namespace

CommandLineReply VersionReply(std::string_view program) {
  return {0, std::string(program) + " " + std::string(kVersion) + "\n"};
}

CommandLineReply UsageErrorReply(std::string_view program, std::string_view problem) {
  const std::string name(program);
  // The text carries its own line end, since Deliver writes it with fputs, which adds none.
  return {kUsageErrorStatus, name + ": " + std::string(problem) + "; see '" + name + " --help'\n"};
}

int Deliver(const CommandLineReply& reply) {
  std::FILE* stream = reply.exitStatus == 0 ? stdout : stderr;
  // Buffered output can fail as late as the flush, on a full disk for instance, so fputs
  // succeeding is not enough.
  if (std::fputs(reply.text.c_str(), stream) == EOF || std::fflush(stream) != 0) {
    // A usage error keeps its status 2 even when its line is lost.
    return reply.exitStatus == 0 ? kWriteFailedStatus : reply.exitStatus;
  }
  return reply.exitStatus;
}

}  // namespace volutrix
