// SPDX-License-Identifier: MIT
#include "start_messages.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace volutrix::platform {

namespace {

constexpr int kNoWindowStatus = 1;
// Qt's own categories for its platform plugins begin so.
constexpr std::string_view kPlatformCategory = "qt.qpa";
// The thread in which Qt talks to the desktop's session bus, by the name Qt gives it.
constexpr std::string_view kSessionBusThread = "QDBusConnection";

// A message as Qt gave it, its context's texts copied, since only the category's is static.
struct HeldMessage {
  QtMsgType type;
  std::string category, file, function;
  int line;
  QString text;
};

struct Held {
  std::mutex lock;
  std::vector<HeldMessage> messages;
  bool released = false;
  QtMessageHandler previous = nullptr;
};

Held& held() {
  static Held instance;
  return instance;
}

void PassOn(QtMessageHandler previous, const HeldMessage& message) {
  const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                   message.category.c_str());
  previous(message.type, context, message.text);
}

// A Wayland desktop without X needs Qt's Wayland platform, a package of its own in Debian.
bool WaylandWithoutItsPlatform() {
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("DISPLAY"))
    return false;
  // Where Qt looks for its platforms: a folder given in the environment, and its plugin folders.
  QStringList folders;
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
    folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  for (const QString& path : QCoreApplication::libraryPaths())
    folders << path + QStringLiteral("/platforms");
  return std::ranges::all_of(folders, [](const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
  });
}

// Whether Qt has begun to talk to the desktop's session bus: a bus that accepts the connection and
// never answers holds Qt's start for good (its accessibility asks the bus as the first control is
// made). Read from the system's list of the process's threads, which takes no lock of the program.
bool TalkingToTheSessionBus() {
  DIR* threads = ::opendir("/proc/self/task");
  if (threads == nullptr)
    return false;
  bool talking = false;
  while (const dirent* thread = ::readdir(threads)) {
    if (thread->d_name[0] == '.')
      continue;
    const std::string file = std::string("/proc/self/task/") + thread->d_name + "/comm";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      continue;
    char name[32];
    const ssize_t got = ::read(fd, name, sizeof name);
    ::close(fd);
    if (got > 0 &&
        std::string_view(name, static_cast<std::size_t>(got)).starts_with(kSessionBusThread)) {
      talking = true;
      break;
    }
  }
  ::closedir(threads);
  return talking;
}

std::string FirstLine(const QString& text) {
  return text.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  Held& state = held();
  if (type == QtFatalMsg) {
    // Qt would abort; the cause it found before giving up names the problem better than its advice.
    if (WaylandWithoutItsPlatform()) {
      StartMessages::Refuse(
          "this desktop has Wayland without X, and Qt's Wayland platform is missing: install "
          "Debian's qt6-wayland");
    }
    const std::string cause = StartMessages::Cause();
    StartMessages::Refuse(cause.empty() ? FirstLine(text) : cause);
  }
  QtMessageHandler previous = nullptr;
  {
    const std::lock_guard guard(state.lock);
    if (!state.released) {
      state.messages.push_back({type, context.category ? context.category : "",
                                context.file ? context.file : "",
                                context.function ? context.function : "", context.line, text});
      return;
    }
    previous = state.previous;
  }
  if (previous)
    previous(type, context, text);
}

}  // namespace

StartMessages::StartMessages() {
  Held& state = held();
  const std::lock_guard guard(state.lock);
  state.messages.clear();
  state.released = false;
  state.previous = qInstallMessageHandler(OnQtMessage);
}

StartMessages::~StartMessages() {
  Release();
  Held& state = held();
  const std::lock_guard guard(state.lock);
  qInstallMessageHandler(state.previous);
}

void StartMessages::Release() {
  Held& state = held();
  std::vector<HeldMessage> messages;
  QtMessageHandler previous = nullptr;
  {
    const std::lock_guard guard(state.lock);
    if (state.released)
      return;
    state.released = true;
    messages.swap(state.messages);
    previous = state.previous;
  }
  if (!previous)
    return;
  for (const HeldMessage& message : messages)
    PassOn(previous, message);
}

std::string StartMessages::Cause() {
  Held& state = held();
  const std::lock_guard guard(state.lock);
  for (const HeldMessage& message : state.messages) {
    if (std::string_view(message.category).starts_with(kPlatformCategory))
      return FirstLine(message.text);
  }
  // Qt tells a failed call to the system (a thread it could not start) as critical, with the
  // system's reason; its warnings on the way (a missing runtime folder, say) hold nothing up.
  for (const HeldMessage& message : state.messages) {
    if (message.type == QtCriticalMsg)
      return FirstLine(message.text);
  }
  return {};
}

std::string StartMessages::HeldUpBy() {
  std::string cause = Cause();
  if (cause.empty() && TalkingToTheSessionBus()) {
    cause = "the desktop's session bus does not answer";
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
      cause += std::string(" (") + address + ")";
  }
  return cause;
}

void StartMessages::Tell(const std::string& what) {
  const std::string line = "brisan: " + what + "\n";
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

void StartMessages::Refuse(const std::string& why) {
  Tell("the window cannot be opened: " + why);
  std::_Exit(kNoWindowStatus);
}

}  // namespace volutrix::platform
