// SPDX-License-Identifier: MIT
#pragma once

#include <random>

namespace volutrix {

// The console's random source: uniform draws in [0, 1), the same draws after the same seed.
class ConsoleRandom {
 public:
  // The seed is the clock's reading in seconds; its milliseconds tell apart programs started in
  // one second.
  void Seed(double seconds);
  // Every value a float holds exactly in steps of 2^-24, and never 1.
  float Next();

 private:
  std::mt19937 generator_;
};

}  // namespace volutrix
