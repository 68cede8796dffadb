// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/start_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <utility>

namespace volutrix {

namespace {

constexpr int kNoWindowStatus = 1;
constexpr char kStop = 0;
constexpr char kUp = 1;
// Enough for the watch's few calls, also with the sanitizers' larger frames.
constexpr std::size_t kWatchStack = std::size_t{256} * 1024;

const char* SignalName(int signal) {
  return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

// Waits until one of the descriptors is readable or the timeout (-1: none) passes; gives the
// descriptor's index, or -1 for the timeout.
int WaitForEither(int first, int second, int timeoutMilliseconds) {
  pollfd fds[] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
  int ready = 0;
  do {
    ready = ::poll(fds, 2, timeoutMilliseconds);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0)
    return -1;
  return (fds[0].revents & POLLIN) != 0 ? 0 : 1;
}

// Ends the whole process now. Nothing that runs at exit runs: the main thread is stopped somewhere
// mid-step, and a sanitizer's leak check (which _exit would still run) takes long and has nothing
// true to say about such a moment.
[[noreturn]] void EndAtOnce(int status) {
  ::syscall(SYS_exit_group, status);
  __builtin_unreachable();
}

char ReadByte(int fd) {
  char byte = 0;
  [[maybe_unused]] const auto got = ::read(fd, &byte, 1);
  return byte;
}

}  // namespace

StartWatch::StartWatch(std::string program, std::chrono::milliseconds limit,
                       std::function<std::string()> cause)
    : program_(std::move(program)),
      limit_(limit),
      cause_(std::move(cause)),
      standardError_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) {
  // Without its pipe and signals the watch cannot hear anything, and the program runs as it would
  // without it.
  if (::pipe2(wake_, O_CLOEXEC) != 0)
    return;
  signals_.emplace(SignalSet{SIGINT, SIGTERM});
  if (!signals_->Catching())
    return;
  // A small stack of its own: under a tight memory limit the usual 8 MB would be what the program
  // lacks later on.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kWatchStack);
  watching_ = pthread_create(
                  &watcher_, &attributes,
                  [](void* watch) -> void* {
                    static_cast<StartWatch*>(watch)->Watch();
                    return nullptr;
                  },
                  this) == 0;
  pthread_attr_destroy(&attributes);
}

StartWatch::~StartWatch() {
  if (watching_) {
    const char byte = kStop;
    [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
    pthread_join(watcher_, nullptr);
  }
  // The program is ending with a status of its own; a signal now would only replace it.
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Taken since, the signals stay ignored as the wake goes.
  signals_.reset();
  if (standardError_ >= 0)
    ::close(standardError_);
  for (const int end : wake_) {
    if (end >= 0)
      ::close(end);
  }
}

void StartWatch::PassSignalsOn(std::function<void()> passOn) {
  passOn_ = std::move(passOn);
}

void StartWatch::WindowUp() {
  if (up_.exchange(true) || wake_[1] < 0)
    return;
  const char byte = kUp;
  [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
}

void StartWatch::Watch() {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  for (;;) {
    int timeout = -1;
    if (!up_) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    const int ready = WaitForEither(wake_[0], signals_->Descriptor(), timeout);
    if (ready == 0) {
      if (ReadByte(wake_[0]) == kStop)
        return;
      continue;
    }
    if (ready < 0) {
      if (up_)
        continue;
      const std::string cause = cause_ ? cause_() : std::string();
      Say("the window did not come up within " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit_).count()) +
          " seconds: " + (cause.empty() ? "the desktop does not answer" : cause));
      EndAtOnce(kNoWindowStatus);
    }
    const SignalSet came = signals_->Take();
    if (came.Empty())
      continue;
    if (!up_) {
      Say(std::string("ended by ") + SignalName(came.Lowest()) + " before the window came up");
      EndAtOnce(kNoWindowStatus);
    }
    if (passOn_)
      passOn_();
    // The program's own handler has asked it to end; a main thread that is stuck is not waited for.
    if (WaitForEither(wake_[0], wake_[0], static_cast<int>(kGrace.count())) == 0 &&
        ReadByte(wake_[0]) == kStop)
      return;
    EndAtOnce(0);
  }
}

void StartWatch::Say(const std::string& what) const {
  // Straight to the descriptor: the main thread may be stuck holding the stream's lock.
  const std::string line = program_ + ": " + what + "\n";
  [[maybe_unused]] const auto written =
      ::write(standardError_ >= 0 ? standardError_ : STDERR_FILENO, line.data(), line.size());
}

}  // namespace volutrix
