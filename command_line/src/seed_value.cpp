// SPDX-License-Identifier: MIT
#include "volutrix/command_line/seed_value.h"

#include "volutrix/command_line/rejected_option.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace volutrix {

std::optional<std::uint32_t> ParseSeedValue(std::string_view text) {
  // from_chars alone would stop early at a stray character; only digits make a seed.
  if (text.empty() || !std::ranges::all_of(text, [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    return std::nullopt;
  }
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return seed;
}

std::string WrongSeedValue(std::string_view value) {
  return WrongValue("--seed", "a whole number 0..4294967295", value);
}

}  // namespace volutrix
