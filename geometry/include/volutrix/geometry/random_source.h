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

}  // namespace volutrix
