// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace volutrix::render::testing {

namespace fs = std::filesystem;

// How a run of the real program ended: its exit status, or the signal that ended it, and what it
// wrote on standard error.
struct Outcome {
  int status = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string errors;
};

std::string ReadAll(const fs::path& path);
// The names in a folder, hidden ones included, sorted.
std::vector<std::string> Names(const fs::path& folder);

// What the program starts with besides its arguments.
struct Surroundings {
  // Files cannot grow past it: a write beyond fails as on a full disk.
  std::optional<rlim_t> fileSizeLimit;
  // A signal ignored, as nohup ignores SIGHUP; the others act as a shell leaves them.
  int ignoredSignal = 0;
};

// A fresh folder for each test, and the real volutrix-render run in it as a user runs it.
class RenderFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the program in `folder` with these arguments and waits for its end.
  Outcome Render(const std::vector<std::string>& arguments);
  // Starts it so, in `folder`; Finish waits for its end.
  pid_t Start(const std::vector<std::string>& arguments, const Surroundings& surroundings = {});
  Outcome Finish(pid_t program);

  fs::path folder;

 private:
  fs::path errors_;  // beside the folder, so that the folder holds only what the program left
};

}  // namespace volutrix::render::testing
