// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace volutrix {

// An option's whole decimal number within first..last, nothing else around it: no sign, no
// spaces; nothing for any other text.
template <class Integer>
std::optional<Integer> WholeNumber(std::string_view text, Integer first, Integer last) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || text.front() == '-' || text.front() == '+' || error != std::errc() ||
      stop != end || value < first || value > last) {
    return std::nullopt;
  }
  return value;
}

}  // namespace volutrix
