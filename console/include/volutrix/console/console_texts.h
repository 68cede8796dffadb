// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace volutrix {

// The console edition's fixed texts and tunes: one constant instance per language, of which each
// build of the program carries exactly one. Every screen text is printed as it stands, its leading
// spaces included.
struct ConsoleTexts {
  // The title screen, by language.
  std::string_view Title;
  std::string_view DescriptionLine1;
  std::string_view DescriptionLine2;
  std::string_view SpaceKeyLine;
  std::string_view EnterKeyLine;
  std::string_view WaitNoteLine;
  std::string_view OtherKeyLine;
  std::string_view Prompt;
  // The same in every language.
  std::string_view CreditsLine;
  std::string_view IntroTune;
  std::string_view CompletionTune;
  std::string_view EndKeyText;
  std::string_view EmptyText;
};

enum class ConsoleLanguage { English, Dutch };

// The texts of a language. Each language's instance lives in a library of its own, so that a
// program linked with one carries no other.
template <ConsoleLanguage language>
const ConsoleTexts& TextsOf();

template <>
const ConsoleTexts& TextsOf<ConsoleLanguage::English>();
template <>
const ConsoleTexts& TextsOf<ConsoleLanguage::Dutch>();

}  // namespace volutrix
