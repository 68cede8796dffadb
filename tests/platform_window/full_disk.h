// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace volutrix::testing {

// A disk that fills up under a folder: while one of these lives, the program's writes into files
// under `folder` fail with ENOSPC once `room` bytes have gone there, as the system's write does on
// a full disk. Writes anywhere else go on as before. One at a time.
class FullDisk {
 public:
  FullDisk(std::string folder, std::size_t room);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Whether a write has been refused since the disk filled up.
  bool Refused() const;

  struct Filling;

 private:
  std::unique_ptr<Filling> filling_;
};

}  // namespace volutrix::testing
