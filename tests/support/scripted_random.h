#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace volutrix::testing {

// A random source that gives a scripted sequence of draws and counts how many were taken. Running
// past the script fails the test: a caller that takes more draws than it documents is a fault.
class ScriptedRandom {
 public:
  ScriptedRandom(std::initializer_list<float> draws) : draws_(draws) {}
  explicit ScriptedRandom(std::vector<float> draws) : draws_(std::move(draws)) {}

  float operator()() {
    if (next_ >= draws_.size()) {
      ADD_FAILURE() << "the random script ran out after " << draws_.size() << " draws";
      return 0.0f;
    }
    return draws_[next_++];
  }

  std::size_t taken() const { return next_; }
  std::size_t remaining() const { return draws_.size() - next_; }

 private:
  std::vector<float> draws_;
  std::size_t next_ = 0;
};

}  // namespace volutrix::testing
