// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace volutrix {
namespace {

struct StreamsCase {
  const char* name;
  std::vector<int> closed;
  friend void PrintTo(const StreamsCase& row, std::ostream* out) { *out << row.name; }
};

// What the child found, one bit each, so that its exit status tells them all.
enum Finding : int {
  kAStreamStillClosed = 1,
  kNextFileTookAStream = 2,
  kOpenStreamReplaced = 4,
};

class StandardStreams : public ::testing::TestWithParam<StreamsCase> {};

// In a child of its own, since the test's own output must stay where it is: closes the row's
// streams, calls the guard, and checks that all three are open, that the next file gets a number
// past them, and that a stream that was open still reaches the pipe it was.
TEST_P(StandardStreams, ClosedOnesReadAndWriteNothingAndTheNextFileGoesPastThem) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    // The pipe is made the standard output; the row may close it again.
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[1]);
    for (const int descriptor : GetParam().closed)
      close(descriptor);
    OpenClosedStandardStreams();
    int findings = 0;
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (fcntl(descriptor, F_GETFD) == -1)
        findings |= kAStreamStillClosed;
    }
    const int next = open("/dev/null", O_RDONLY);
    if (next <= STDERR_FILENO)
      findings |= kNextFileTookAStream;
    const char mark = 'm';
    if (write(STDOUT_FILENO, &mark, 1) != 1)
      findings |= kOpenStreamReplaced;
    _exit(findings);
  }
  close(pipeEnds[1]);
  char mark = 0;
  const ssize_t got = read(pipeEnds[0], &mark, 1);
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const bool outputWasClosed = std::find(GetParam().closed.begin(), GetParam().closed.end(),
                                         STDOUT_FILENO) != GetParam().closed.end();
  // Written to the pipe exactly when the output was left open.
  EXPECT_EQ(got == 1 && mark == 'm', !outputWasClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Guard, StandardStreams,
    ::testing::Values(StreamsCase{"NoneClosed", {}}, StreamsCase{"ErrorClosed", {STDERR_FILENO}},
                      StreamsCase{"OutputAndErrorClosed", {STDOUT_FILENO, STDERR_FILENO}},
                      StreamsCase{"InputClosed", {STDIN_FILENO}},
                      StreamsCase{"AllClosed", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix
