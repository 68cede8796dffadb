// SPDX-License-Identifier: MIT
#include "volutrix/render/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "volutrix/render/end_signals.h"

namespace volutrix::render {

namespace {

constexpr mode_t kCreatedMode = 0666;
// The staged name is the target's behind a dot, with mkostemp's six letters after another dot.
constexpr std::string_view kStagedPrefix = ".";
constexpr std::string_view kStagedSuffix = ".XXXXXX";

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

std::string ExistsWithoutForce(const std::string& path) {
  return path + " exists (--force replaces it)";
}

mode_t CreatedMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return kCreatedMode & ~mask;
}

// The longest name the folder takes; none known where it tells none.
std::optional<std::size_t> NameLimitOf(const std::string& folder) {
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0)
    return std::nullopt;
  return static_cast<std::size_t>(limit);
}

// Whether a failed no-replace rename means that the file system has none (FAT, which has no hard
// links either, FUSE and network file systems), rather than that the target cannot be written.
bool Unsupported(int error) {
  return error == EPERM || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == ENOTSUP;
}

}  // namespace

std::string StagedNameOf(std::string base, std::optional<std::size_t> limit) {
  const std::size_t added = kStagedPrefix.size() + kStagedSuffix.size();
  if (limit && base.size() + added > *limit) {
    std::size_t keep = *limit > added ? *limit - added : 0;
    // A cut inside a character of UTF-8 would make a name that FAT's long names refuse.
    constexpr unsigned char kContinuationMask = 0xC0;
    constexpr unsigned char kContinuationByte = 0x80;
    while (keep > 0 &&
           (static_cast<unsigned char>(base[keep]) & kContinuationMask) == kContinuationByte)
      --keep;
    base.resize(keep);
  }
  return std::string(kStagedPrefix) + base + std::string(kStagedSuffix);
}

std::string CheckTarget(const std::string& path, bool force) {
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode))
      return path + " is a folder";
    if (!force)
      return ExistsWithoutForce(path);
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
  const std::string folder = FolderOf(target_);
  const std::string pattern = folder + "/" + StagedNameOf(BaseOf(target_), NameLimitOf(folder));
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = -1;
  {
    const EndSignalsHeld held;
    descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
      failure_ = "cannot write in " + folder + ": " + Reason();
      return;
    }
    staged_ = name.data();
    SetStagedFileOfEndSignals(staged_.c_str());
  }
  // The hidden file is made private; the picture gets the permissions of any new file.
  fchmod(descriptor, CreatedMode());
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
  if (std::string why = force ? Replace() : PlaceWithoutReplacing(); !why.empty())
    return why;
  committed_ = true;
  SetStagedFileOfEndSignals(nullptr);
  return {};
}

std::string StagedFile::Replace() {
  if (std::rename(staged_.c_str(), target_.c_str()) != 0)
    return "cannot write " + target_ + ": " + Reason();
  return {};
}

std::string StagedFile::PlaceWithoutReplacing() {
  // A target that has come to exist since it was checked is kept, which a plain rename would
  // replace.
  if (renameat2(AT_FDCWD, staged_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
    return {};
  if (errno == EEXIST)
    return ExistsWithoutForce(target_);
  if (!Unsupported(errno))
    return "cannot write " + target_ + ": " + Reason();
  // Where the file system cannot rename without replacing, the target's name is taken first, as
  // an empty file that only this program made, and the picture then replaces that.
  const int reserved =
      open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreatedMode());
  if (reserved < 0) {
    return errno == EEXIST ? ExistsWithoutForce(target_)
                           : "cannot write " + target_ + ": " + Reason();
  }
  close(reserved);
  if (std::rename(staged_.c_str(), target_.c_str()) != 0) {
    std::string why = "cannot write " + target_ + ": " + Reason();
    unlink(target_.c_str());
    return why;
  }
  return {};
}

}  // namespace volutrix::render
