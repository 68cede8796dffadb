// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace volutrix {

// What both languages share: the credits, the tunes and the key texts.
inline constexpr std::string_view kCreditsLine = "(C) 2026 Volutrix authors";
inline constexpr std::string_view kIntroTune = "l21o3cc+dd+ee-dd-c";
inline constexpr std::string_view kCompletionTune = "o4l42a";
inline constexpr std::string_view kEndKeyText = " ";
inline constexpr std::string_view kEmptyText{};

}  // namespace volutrix
