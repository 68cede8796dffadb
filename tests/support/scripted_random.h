// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "volutrix/geometry/random_source.h"

namespace volutrix::testing {

// A random source that gives a scripted sequence of draws and counts how many were taken. Running
// past the script throws, which fails the test at once: a caller that takes more draws than it
// documents is a fault, and one that loops on draws must not spin for ever.
class ScriptedRandom {
 public:
  ScriptedRandom(std::initializer_list<float> draws) : draws_(draws) {}
  explicit ScriptedRandom(std::vector<float> draws) : draws_(std::move(draws)) {}

  float operator()() {
    if (next_ >= draws_.size())
      throw std::out_of_range("the random script ran out");
    return draws_[next_++];
  }

  std::size_t taken() const { return next_; }
  std::size_t remaining() const { return draws_.size() - next_; }

 private:
  std::vector<float> draws_;
  std::size_t next_ = 0;
};

// The pictures' random source injected into a program under test: its draws come from `draws`
// whatever the seed, so that a test chooses the pictures, and it keeps every seed it is given, so
// that the test can tell how the program seeded it.
template <class Draws>
class InjectedRandom final : public SeededRandom<std::uint32_t> {
 public:
  explicit InjectedRandom(Draws draws) : draws_(std::move(draws)) {}

  void Seed(std::uint32_t seed) override { seeds_.push_back(seed); }
  float operator()() override { return draws_(); }

  const std::vector<std::uint32_t>& seeds() const { return seeds_; }

 private:
  Draws draws_;
  std::vector<std::uint32_t> seeds_;
};

}  // namespace volutrix::testing
