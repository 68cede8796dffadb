// SPDX-License-Identifier: MIT
// What the real volutrix-render leaves when a write fails or a signal ends it part way: nothing of
// the picture it was writing, not even its hidden staged file, and every picture it had finished.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "render/render_folder.h"

namespace volutrix::render {
namespace {

using testing::Names;
using testing::Outcome;
using testing::ReadAll;
namespace fs = std::filesystem;

// Smaller than every picture below, larger than a PNG's first chunks.
constexpr rlim_t kFileSizeLimit = rlim_t{16} << 10;

bool IsHidden(const std::string& name) {
  return !name.empty() && name.front() == '.';
}

void ExpectOneLineOfFailure(const Outcome& run) {
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_EQ(run.errors.rfind("volutrix-render: cannot ", 0), 0u) << run.errors;
  EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
}

struct FullDisk {
  const char* name;
  std::vector<std::string> arguments;
};

class RenderOnAFullDisk : public testing::RenderFolder,
                          public ::testing::WithParamInterface<FullDisk> {};

// A file size limit makes the kernel fail a write past it, as a full disk does, without root.
TEST_P(RenderOnAFullDisk, FailsInOneLineAndLeavesNoFile) {
  const Outcome run = Finish(Start(GetParam().arguments, {.fileSizeLimit = kFileSizeLimit}));
  ExpectOneLineOfFailure(run);
  EXPECT_EQ(Names(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RenderOnAFullDisk,
    ::testing::Values(
        FullDisk{"Png", {"--seed", "3", "--size", "1920x1080", "--output", "a.png"}},
        FullDisk{"Svg", {"--seed", "3", "--size", "1920x1080", "--output", "a.svg"}},
        FullDisk{"Pdf", {"--seed", "3", "--size", "1920x1080", "--output", "a.pdf"}},
        FullDisk{"ExactPng",
                 {"--seed", "3", "--style", "exact", "--size", "1920x1440", "--output", "a.png"}},
        FullDisk{"ExactPdf", {"--seed", "3", "--style", "exact", "--output", "a.pdf"}},
        FullDisk{"WithForce", {"--seed", "3", "--output", "a.svg", "--force"}}),
    [](const auto& test) { return test.param.name; });

class RenderLeftovers : public testing::RenderFolder {};

// The last bytes are written when the file is flushed before its rename, after all the drawing.
TEST_F(RenderLeftovers, AWriteThatFailsAtTheLastByteLeavesNoFile) {
  const std::vector<std::string> small = {"--seed", "3", "--size", "64x48", "--output"};
  std::vector<std::string> whole = small;
  whole.push_back("whole.png");
  ASSERT_EQ(Render(whole).status, 0);
  const auto size = static_cast<rlim_t>(fs::file_size(folder / "whole.png"));
  std::vector<std::string> cut = small;
  cut.push_back("cut.png");
  ExpectOneLineOfFailure(Finish(Start(cut, {.fileSizeLimit = size - 1})));
  EXPECT_EQ(Names(folder), std::vector<std::string>{"whole.png"});
}

TEST_F(RenderLeftovers, AFullFileSystemLeavesNoFile) {
  const fs::path disk = folder / "disk";
  fs::create_directory(disk);
  if (mount("volutrix-full", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno)
                 << "; it takes root): the file size limits above stand in for a full disk";
  }
  const Outcome run = Render({"--seed", "3", "--size", "1920x1080", "--output", "disk/a.svg"});
  const std::vector<std::string> left = Names(disk);
  umount2(disk.c_str(), MNT_DETACH);
  ExpectOneLineOfFailure(run);
  EXPECT_NE(run.errors.find(std::strerror(ENOSPC)), std::string::npos) << run.errors;
  EXPECT_EQ(left, std::vector<std::string>{});
}

struct Interruption {
  const char* name;
  int signal;
  bool series;      // a --count run, ended after its first picture is whole
  int ignored = 0;  // a signal ignored from the start, sent before `signal`
};

class InterruptedRender : public testing::RenderFolder,
                          public ::testing::WithParamInterface<Interruption> {
 protected:
  // Whether the program has got as far as the test waits for: a staged file, and in a series a
  // first picture whole beside it.
  bool UnderWay() const {
    const std::vector<std::string> names = Names(folder);
    const bool staged = std::any_of(names.begin(), names.end(), IsHidden);
    return staged && (!GetParam().series || fs::exists(folder / "big-1.png"));
  }
};

// A PNG is whole when it ends with its end chunk.
bool IsWholePng(const std::string& bytes) {
  const std::string end("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  return bytes.size() > end.size() &&
         bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

TEST_P(InterruptedRender, LeavesNoStagedFileAndEndsByTheSignal) {
  const Interruption& c = GetParam();
  const pid_t program = c.series
                            ? Start({"--seed", "4", "--size", "2000x2000", "--count", "1000",
                                     "--output", "big-%d.png"})
                            : Start({"--seed", "4", "--size", "20000x20000", "--output", "big.png"},
                                    {.fileSizeLimit = std::nullopt, .ignoredSignal = c.ignored});
  // Not a measure of speed: only a bound on a program that never gets under way.
  constexpr auto kPatience = std::chrono::minutes(2);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // One look decides: in a series the staged file of one picture becomes a whole file and the
  // next one's appears all the time, so a second look may miss what the first one saw.
  bool underWay = UnderWay();
  while (!underWay && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    underWay = UnderWay();
  }
  // An ignored signal that the program took up would end it first: the lower number comes first.
  if (underWay && c.ignored != 0)
    kill(program, c.ignored);
  kill(program, underWay ? c.signal : SIGKILL);
  const Outcome run = Finish(program);
  ASSERT_TRUE(underWay) << "no staged file appeared: " << run.errors;
  EXPECT_EQ(run.signal, c.signal) << run.errors;
  for (const std::string& name : Names(folder)) {
    EXPECT_FALSE(IsHidden(name)) << name;
    EXPECT_TRUE(IsWholePng(ReadAll(folder / name))) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRender,
                         ::testing::Values(Interruption{"Terminate", SIGTERM, false},
                                           Interruption{"Interrupt", SIGINT, false},
                                           Interruption{"HangUp", SIGHUP, false},
                                           Interruption{"TerminateASeries", SIGTERM, true},
                                           Interruption{"InterruptASeries", SIGINT, true},
                                           Interruption{"HangUpASeries", SIGHUP, true},
                                           Interruption{"TerminateUnderNohup", SIGTERM, false,
                                                        SIGHUP}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace volutrix::render
