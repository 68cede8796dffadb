// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <type_traits>

namespace volutrix {

// A source of uniform single-precision reals in [0, 1), called once per draw. The order of the
// calls fixes which picture a seed gives, so every caller consumes exactly the draws it documents.
template <class Source>
concept RandomSource = std::invocable<Source&> && std::same_as < std::invoke_result_t<Source&>,
float > ;

// A random source behind an interface, seeded with a `SeedValue`: what a program draws its pictures
// from, so that its tests can give it draws of their own.
template <class SeedValue>
class SeededRandom {
 public:
  virtual ~SeededRandom() = default;
  // The same seed gives the same draws.
  virtual void Seed(SeedValue seed) = 0;
  // A uniform draw in [0, 1); never 1.
  virtual float operator()() = 0;
};

}  // namespace volutrix
