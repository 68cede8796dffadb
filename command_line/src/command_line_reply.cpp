// SPDX-License-Identifier: MIT
#include "volutrix/command_line/command_line_reply.h"

#include <algorithm>
#include <cstdio>

#include "volutrix/command_line/release.h"

namespace volutrix {

namespace {

constexpr std::string_view kOptionIndent = "  ";
// Space between the longest option and its meaning.
constexpr std::size_t kColumnGap = 2;
constexpr int kWriteFailedStatus = 1;

}  // namespace

CommandLineReply HelpReply(std::string_view program, std::string_view description,
                           std::span<const OptionHelp> options, std::string_view closing) {
  std::size_t column = 0;
  for (const auto& row : options) {
    column = std::max(column, row.option.size());
  }
  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n";
  text.append(description).append("\n\nOptions:\n");
  for (const auto& row : options) {
    text.append(kOptionIndent).append(row.option);
    text.append(column - row.option.size() + kColumnGap, ' ').append(row.meaning).append("\n");
  }
  if (!closing.empty()) {
    text.append("\n").append(closing).append("\n");
  }
  return {0, text};
}

CommandLineReply VersionReply(std::string_view program) {
  return {0, std::string(program) + " " + std::string(kVersion) + "\n"};
}

CommandLineReply UsageErrorReply(std::string_view program, std::string_view problem) {
  const std::string name(program);
  return {kUsageErrorStatus, name + ": " + std::string(problem) + "; see '" + name + " --help'\n"};
}

int Deliver(const CommandLineReply& reply) {
  std::FILE* stream = reply.exitStatus == 0 ? stdout : stderr;
  if (std::fputs(reply.text.c_str(), stream) == EOF || std::fflush(stream) != 0) {
    return reply.exitStatus == 0 ? kWriteFailedStatus : reply.exitStatus;
  }
  return reply.exitStatus;
}

}  // namespace volutrix
