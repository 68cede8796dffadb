// SPDX-License-Identifier: MIT
#include "render/render_folder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace volutrix::render::testing {

// Gives each test a folder of its own and runs the program in it as a child process. Start forks,
// Finish waits and collects the outcome, and Render does one after the other. Standard error goes
// to a file beside the folder, so that it does not show among the files a test lists. Every Start
// empties that one file, so a run must be finished before the next one starts.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void RenderFolder::SetUp() {
  std::string pattern = ::testing::TempDir() + "render-XXXXXX";
  // mkdtemp writes the name it chose over the X's, so `pattern` is the real path only from here
  // on.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder = pattern;
  errors_ = pattern + ".errors";
}

void RenderFolder::TearDown() {
  fs::remove_all(folder);
  fs::remove(errors_);
}

Outcome RenderFolder::Render(const std::vector<std::string>& arguments) {
  return Finish(Start(arguments));
}

pid_t RenderFolder::Start(const std::vector<std::string>& arguments,
                          const Surroundings& surroundings) {
  // Everything the child needs is made before the fork, which leaves it only system calls.
  std::vector<std::string> strings = {VOLUTRIX_RENDER_PROGRAM};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(strings.size() + 1);
  for (auto& text : strings)
    argv.push_back(text.data());
  // execv finds the end of the arguments by this null.
  argv.push_back(nullptr);
  const std::string where = folder.string();
  const std::string errors = errors_.string();
  const pid_t child = fork();
  if (child == 0) {
    const int errorsFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The duplicates do not inherit O_CLOEXEC, so they stay open in the program while the two
    // originals close.
    if (chdir(where.c_str()) != 0 || errorsFile < 0 || nothing < 0 ||
        dup2(errorsFile, STDERR_FILENO) < 0 || dup2(nothing, STDOUT_FILENO) < 0)
      _exit(127);
    // Blocked and ignored signals outlast execv, so without this the program would inherit
    // whatever the test runner had set.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
      std::signal(signal, signal == surroundings.ignoredSignal ? SIG_IGN : SIG_DFL);
    if (const auto bytes = surroundings.fileSizeLimit) {
      // Past the limit a write fails with EFBIG, once SIGXFSZ no longer ends the program first.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*bytes, *bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit leaves the parent's copied stdio buffers unflushed.
    _exit(127);
  }
  EXPECT_GT(child, 0);
  return child;
}

Outcome RenderFolder::Finish(pid_t program) {
  Outcome run;
  int status = 0;
  if (program <= 0 || waitpid(program, &status, 0) != program)
    return run;
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    run.signal = WTERMSIG(status);
  // Read after the wait, when the program has written all it will.
  run.errors = ReadAll(errors_);
  return run;
}

}  // namespace volutrix::render::testing
