// SPDX-License-Identifier: MIT
#include "full_disk.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

namespace volutrix::testing {

struct FullDisk::Filling {
  std::string folder;
  std::size_t room;
  bool refused = false;
};

namespace {

// Set only while a FullDisk lives; read by every write of the process.
std::atomic<FullDisk::Filling*> filling{nullptr};

using WriteFunction = ssize_t (*)(int, const void*, std::size_t);

WriteFunction SystemWrite() {
  static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
  return next;
}

// The file that a descriptor writes to, as the system names it.
std::string FileOf(int fd) {
  char path[PATH_MAX];
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(name.c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

FullDisk::FullDisk(std::string folder, std::size_t room)
    : filling_(std::make_unique<Filling>(Filling{std::move(folder) + "/", room})) {
  // Looked up before the first write that needs it, which may come from anywhere.
  SystemWrite();
  filling = filling_.get();
}

FullDisk::~FullDisk() {
  filling = nullptr;
}

bool FullDisk::Refused() const {
  return filling_->refused;
}

}  // namespace volutrix::testing

// Every write of the test program comes here first, Qt's included: it is the system's own, except
// into the filling folder.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the system's are reserved.
extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
  using volutrix::testing::filling;
  volutrix::testing::FullDisk::Filling* full = filling.load();
  if (full != nullptr &&
      std::string_view(volutrix::testing::FileOf(fd)).starts_with(full->folder)) {
    if (full->room == 0) {
      full->refused = true;
      errno = ENOSPC;
      return -1;
    }
    // A disk with some room left takes what fits, as the system does.
    const std::size_t taken = std::min(size, full->room);
    const ssize_t written = volutrix::testing::SystemWrite()(fd, data, taken);
    if (written > 0)
      full->room -= static_cast<std::size_t>(written);
    return written;
  }
  return volutrix::testing::SystemWrite()(fd, data, size);
}
