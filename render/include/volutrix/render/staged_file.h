// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace volutrix::render {

// Why `path` cannot be written, checked before anything is drawn: it exists (and `force` is off),
// it is a folder, or its folder is missing or not writable. Empty when it can be written.
std::string CheckTarget(const std::string& path, bool force);

// The hidden name that a target named `base` is staged under, ending in mkostemp's XXXXXX, in a
// folder that takes names of at most `limit` bytes. A target may have the longest name its folder
// takes, so the staged name keeps only as much of it as fits, cut between characters of UTF-8.
std::string StagedNameOf(std::string base, std::optional<std::size_t> limit);

// A file written beside its target under a hidden name and put in its place only when it is
// whole, so that the target is never seen half written. Dropped uncommitted, or ended by a signal
// while EndSignals lives, it leaves nothing.
class StagedFile {
 public:
  explicit StagedFile(std::string target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Why the hidden file could not be made; empty when file() may be written.
  const std::string& failure() const { return failure_; }
  std::FILE* file() const { return file_; }

  // Flushes the file to the disk and renames it to the target, which it replaces only with
  // `force`. Returns an empty text, or why the target was not written.
  std::string Commit(bool force);

 private:
  std::string Replace();
  std::string PlaceWithoutReplacing();

  std::string target_;
  std::string staged_;
  std::FILE* file_ = nullptr;
  std::string failure_;
  bool committed_ = false;
};

}  // namespace volutrix::render
