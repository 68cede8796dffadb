// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace volutrix {

// A seed as the programs print it and take it back: a decimal number 0..4294967295, digits only,
// no sign, no spaces; nothing for any other text.
std::optional<std::uint32_t> ParseSeedValue(std::string_view text);

// What a program says of a --seed whose value is not a seed: "option '--seed' needs a whole number
// 0..4294967295, not '-3'".
std::string WrongSeedValue(std::string_view value);

}  // namespace volutrix
