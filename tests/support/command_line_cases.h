// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace volutrix::testing {

// An argv as main receives it, program name first, held for the length of a test.
class ArgumentVector {
 public:
  ArgumentVector(std::string program, const std::vector<std::string>& arguments)
      : strings_{std::move(program)} {
    strings_.insert(strings_.end(), arguments.begin(), arguments.end());
    for (auto& argument : strings_) {
      pointers_.push_back(argument.data());
    }
    pointers_.push_back(nullptr);
  }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  int Count() const { return static_cast<int>(strings_.size()); }
  char** Values() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// A command line that a program must refuse, and the problem its one error line names.
struct WrongCommandLine {
  const char* name;
  std::vector<std::string> arguments;
  const char* problem;

  // GoogleTest names the case by this rather than by its bytes.
  friend void PrintTo(const WrongCommandLine& wrong, std::ostream* out) { *out << wrong.name; }
};

}  // namespace volutrix::testing
