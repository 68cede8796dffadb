// SPDX-License-Identifier: MIT
#include "volutrix/render/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "volutrix/render/end_signals.h"

namespace volutrix::render {

namespace {

constexpr mode_t kCreatedMode = 0666;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

std::string CheckTarget(const std::string& path, bool force) {
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode))
      return path + " is a folder";
    if (!force)
      return path + " exists (--force replaces it)";
  } else if (errno != ENOENT) {
    return "cannot write " + path + ": " + Reason();
  }
  const std::string folder = FolderOf(path);
  if (stat(folder.c_str(), &status) != 0)
    return "cannot write in " + folder + ": " + Reason();
  if (!S_ISDIR(status.st_mode))
    return "cannot write in " + folder + ": not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot write in " + folder + ": " + Reason();
  return {};
}

StagedFile::StagedFile(std::string target) : target_(std::move(target)) {
  const std::string pattern = FolderOf(target_) + "/." + BaseOf(target_) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = -1;
  {
    const EndSignalsHeld held;
    descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
      failure_ = "cannot write in " + FolderOf(target_) + ": " + Reason();
      return;
    }
    staged_ = name.data();
    SetStagedFileOfEndSignals(staged_.c_str());
  }
  // The hidden file is made private; the picture gets the permissions of any new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, kCreatedMode & ~mask);
  file_ = fdopen(descriptor, "wb");
  if (file_ == nullptr) {
    failure_ = "cannot write " + target_ + ": " + Reason();
    close(descriptor);
  }
}

StagedFile::~StagedFile() {
  if (file_ != nullptr)
    std::fclose(file_);
  if (!staged_.empty() && !committed_) {
    const EndSignalsHeld held;
    unlink(staged_.c_str());
    SetStagedFileOfEndSignals(nullptr);
  }
}

std::string StagedFile::Commit(bool force) {
  std::FILE* file = file_;
  file_ = nullptr;
  const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const std::string flushReason = flushed ? std::string() : Reason();
  if (std::fclose(file) != 0 || !flushed)
    return "cannot write " + target_ + ": " + (flushed ? Reason() : flushReason);
  // Held from the rename on, a signal ends the program with the picture whole in its place.
  const EndSignalsHeld held;
  if (force) {
    if (std::rename(staged_.c_str(), target_.c_str()) != 0)
      return "cannot write " + target_ + ": " + Reason();
  } else {
    // A link fails where the target has come to exist meanwhile, which a rename would replace.
    if (link(staged_.c_str(), target_.c_str()) != 0)
      return "cannot write " + target_ + ": " + Reason();
    unlink(staged_.c_str());
  }
  committed_ = true;
  SetStagedFileOfEndSignals(nullptr);
  return {};
}

}  // namespace volutrix::render
