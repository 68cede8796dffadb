// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/seed_line_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "volutrix/platform/process/process_signals.h"

namespace volutrix {
namespace {

constexpr const char* kProgram = "seeds-test";
const std::string kToldOnce =
    "seeds-test: standard output is not being read; seed lines are dropped\n";
// A writer that waits for its reader would hold the test for ever; the alarm ends it as a failure.
constexpr unsigned kHangSeconds = 30;
// How long a terminal may take to pass a written line on, on a loaded machine.
constexpr int kShowMilliseconds = 10000;

std::string LineOf(int picture) {
  return "picture " + std::to_string(picture) + " seed 4294967295";
}

// A pipe whose read end belongs to the test, and reads what is there without waiting; the write
// end is left as a program would find its standard output, blocking.
class Pipe {
 public:
  Pipe() {
    EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0);
    ::fcntl(ends_[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    for (const int end : ends_) {
      if (end >= 0)
        ::close(end);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int Writer() const { return ends_[1]; }
  int Room() const { return ::fcntl(ends_[1], F_GETPIPE_SZ); }
  void CloseReader() {
    ::close(ends_[0]);
    ends_[0] = -1;
  }
  std::string Read() const {
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(ends_[0], chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(got));
    return text;
  }

 private:
  int ends_[2] = {-1, -1};
};

// A terminal whose screen end is written to as a program's standard output, and whose other end
// shows what reached it. Raw, so that line ends come out as written, without carriage returns.
// Some machines have no terminals to give (a container without /dev/pts): Unavailable() then
// names the step that failed, and the tests that need one are skipped.
class Terminal {
 public:
  Terminal() : unavailable_(Open()) {}
  ~Terminal() {
    if (screen_ >= 0)
      ::close(screen_);
    if (shown_ >= 0)
      ::close(shown_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Empty when the terminal is open; else why there is none.
  const std::string& Unavailable() const { return unavailable_; }
  int Screen() const { return screen_; }
  // What the terminal shows of what was written, once `size` bytes have come through: it passes
  // them on in its own time, and a line that was lost is waited for in vain until the limit.
  std::string Shown(std::size_t size) const {
    std::string shown;
    pollfd readable{shown_, POLLIN, 0};
    while (shown.size() < size && ::poll(&readable, 1, kShowMilliseconds) == 1) {
      char chunk[4096];
      const ssize_t got = ::read(shown_, chunk, sizeof chunk);
      if (got <= 0)
        break;
      shown.append(chunk, static_cast<std::size_t>(got));
    }
    return shown;
  }

 private:
  // Opens both ends; gives the step that failed with its cause, or nothing.
  std::string Open() {
    const auto failed = [](const char* step) {
      return std::string(step) + ": " + std::strerror(errno);
    };
    if (shown_ < 0)
      return failed("posix_openpt");
    if (::grantpt(shown_) != 0 || ::unlockpt(shown_) != 0)
      return failed("grantpt/unlockpt");
    const char* name = ::ptsname(shown_);
    screen_ = name == nullptr ? -1 : ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (screen_ < 0)
      return failed("opening the terminal's screen end");
    termios settings{};
    if (::tcgetattr(screen_, &settings) != 0)
      return failed("tcgetattr");
    ::cfmakeraw(&settings);
    if (::tcsetattr(screen_, TCSANOW, &settings) != 0)
      return failed("tcsetattr");
    return {};
  }

  int shown_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  int screen_ = -1;
  std::string unavailable_;
};

class SeedLineWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ::alarm(kHangSeconds); }
  void TearDown() override { ::alarm(0); }

  Pipe complaints_;
};

TEST_F(SeedLineWriterTest, AReaderThatNeverReadsLosesTheLinesPastThePipesRoomAtOnce) {
  Pipe output;
  SeedLineWriter writer(kProgram, output.Writer(), complaints_.Writer());
  const int room = output.Room();
  ASSERT_GT(room, 0);
  std::string offered;
  int picture = 0;
  while (offered.size() < 2 * static_cast<std::size_t>(room)) {
    writer.WriteLine(LineOf(++picture));
    offered += LineOf(picture) + "\n";
  }
  const std::string taken = output.Read();
  // The first lines, whole and in order, as far as the room took them; none past a dropped one.
  ASSERT_GE(taken.size(), static_cast<std::size_t>(room) / 2);
  EXPECT_EQ(offered.compare(0, taken.size(), taken), 0);
  EXPECT_EQ(taken.back(), '\n');
  EXPECT_EQ(complaints_.Read(), kToldOnce);

  // Once the reader has caught up, the next line goes out again, and nothing more is said.
  writer.WriteLine(LineOf(++picture));
  EXPECT_EQ(output.Read(), LineOf(picture) + "\n");
  writer.WriteLine(LineOf(++picture));
  writer.WriteLine(LineOf(++picture));
  EXPECT_EQ(output.Read(), LineOf(picture - 1) + "\n" + LineOf(picture) + "\n");
  EXPECT_EQ(complaints_.Read(), "");
}

// Without SIGPIPE ignored, the first write to the gone reader ends this test program.
TEST_F(SeedLineWriterTest, AReaderThatHasGoneCostsOnlyTheLines) {
  IgnoreBrokenPipes();
  Pipe output;
  SeedLineWriter writer(kProgram, output.Writer(), complaints_.Writer());
  writer.WriteLine(LineOf(1));
  output.CloseReader();
  for (int picture = 2; picture <= 4; ++picture)
    writer.WriteLine(LineOf(picture));
  EXPECT_EQ(complaints_.Read(), kToldOnce);
}

// A full disk is no reason to stop the pictures either, and the line says what went wrong.
TEST_F(SeedLineWriterTest, AFailedWriteCostsOnlyTheLinesAndIsToldWithItsCause) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  SeedLineWriter writer(kProgram, full, complaints_.Writer());
  for (int picture = 1; picture <= 3; ++picture)
    writer.WriteLine(LineOf(picture));
  ::close(full);
  EXPECT_EQ(complaints_.Read(), "seeds-test: seed lines are dropped: No space left on device\n");
}

// A terminal with room takes each line as it is written, with nothing lost or said.
TEST_F(SeedLineWriterTest, ATerminalGetsEveryLine) {
  Terminal terminal;
  if (!terminal.Unavailable().empty())
    GTEST_SKIP() << "no terminal here: " << terminal.Unavailable();
  SeedLineWriter writer(kProgram, terminal.Screen(), complaints_.Writer());
  // Well within the terminal's room, which is only read once all are written.
  constexpr int kPictures = 100;
  std::string offered;
  for (int picture = 1; picture <= kPictures; ++picture) {
    writer.WriteLine(LineOf(picture));
    offered += LineOf(picture) + "\n";
  }
  EXPECT_EQ(terminal.Shown(offered.size()), offered);
  EXPECT_EQ(complaints_.Read(), "");
}

// Ctrl+S stops a terminal's output until Ctrl+Q: meanwhile its lines are lost, not waited for.
TEST_F(SeedLineWriterTest, ATerminalThatIsStoppedLosesTheLinesUntilItGoesOn) {
  Terminal terminal;
  if (!terminal.Unavailable().empty())
    GTEST_SKIP() << "no terminal here: " << terminal.Unavailable();
  SeedLineWriter writer(kProgram, terminal.Screen(), complaints_.Writer());
  ASSERT_EQ(::tcflow(terminal.Screen(), TCOOFF), 0);
  writer.WriteLine(LineOf(1));
  writer.WriteLine(LineOf(2));
  EXPECT_EQ(complaints_.Read(), kToldOnce);
  ASSERT_EQ(::tcflow(terminal.Screen(), TCOON), 0);
  writer.WriteLine(LineOf(3));
  EXPECT_EQ(terminal.Shown(LineOf(3).size() + 1), LineOf(3) + "\n");
}

TEST_F(SeedLineWriterTest, AFileGetsEveryLine) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  SeedLineWriter writer(kProgram, fileno(file), complaints_.Writer());
  // Far more than any pipe holds.
  constexpr int kPictures = 20000;
  std::string offered;
  for (int picture = 1; picture <= kPictures; ++picture) {
    writer.WriteLine(LineOf(picture));
    offered += LineOf(picture) + "\n";
  }
  std::string written(offered.size() + 1, '\0');
  std::rewind(file);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  EXPECT_EQ(written, offered);
  EXPECT_EQ(complaints_.Read(), "");
}

}  // namespace
}  // namespace volutrix
