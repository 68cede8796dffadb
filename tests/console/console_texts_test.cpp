// SPDX-License-Identifier: MIT
#include "volutrix/console/console_texts.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace volutrix {
namespace {

const ConsoleTexts& English() {
  return TextsOf<ConsoleLanguage::English>();
}
const ConsoleTexts& Dutch() {
  return TextsOf<ConsoleLanguage::Dutch>();
}

// Pairs a member pointer with a name, so that one loop can read the same text from both languages'
// objects through `.*`. The name serves only to tell in a failure message which text was wrong.
struct Field {
  const char* name;
  std::string_view ConsoleTexts::*member;
};

// A text added to ConsoleTexts is compared only once it is listed here or in kShared, as nothing
// gathers the members by itself.
const std::vector<Field> kByLanguage = {
    {"Title", &ConsoleTexts::Title},
    {"DescriptionLine1", &ConsoleTexts::DescriptionLine1},
    {"DescriptionLine2", &ConsoleTexts::DescriptionLine2},
    {"SpaceKeyLine", &ConsoleTexts::SpaceKeyLine},
    {"EnterKeyLine", &ConsoleTexts::EnterKeyLine},
    {"WaitNoteLine", &ConsoleTexts::WaitNoteLine},
    {"OtherKeyLine", &ConsoleTexts::OtherKeyLine},
    {"Prompt", &ConsoleTexts::Prompt},
};
// The tunes and the end key stand here because both languages must sound and react alike.
const std::vector<Field> kShared = {
    {"CreditsLine", &ConsoleTexts::CreditsLine},       {"IntroTune", &ConsoleTexts::IntroTune},
    {"CompletionTune", &ConsoleTexts::CompletionTune}, {"EndKeyText", &ConsoleTexts::EndKeyText},
    {"EmptyText", &ConsoleTexts::EmptyText},
};

TEST(ConsoleTexts, TheLanguagesDifferInTheirEightScreenTextsOnly) {
  for (const auto& field : kByLanguage) {
    EXPECT_NE(English().*field.member, Dutch().*field.member) << field.name;
  }
  for (const auto& field : kShared) {
    EXPECT_EQ(English().*field.member, Dutch().*field.member) << field.name;
  }
}

struct Shape {
  const char* name;
  std::string_view ConsoleTexts::*member;
  // The lengths count the leading spaces too: Title has 20 of them, so 44 leaves 24 visible
  // characters in English and 46 leaves 26 in Dutch. The indent is one number because both
  // languages must share it.
  std::size_t english, dutch, leadingSpaces;
};

// Lengths and leading spaces, which place each text on the screen.
TEST(ConsoleTexts, EveryTextHasItsLengthAndLeadingSpaces) {
  // EndKeyText has no row, since a lone space would fail the check against a trailing space; it is
  // compared on its own after the loops.
  const std::vector<Shape> shapes = {
      {"Title", &ConsoleTexts::Title, 44, 46, 20},
      {"DescriptionLine1", &ConsoleTexts::DescriptionLine1, 59, 56, 20},
      {"DescriptionLine2", &ConsoleTexts::DescriptionLine2, 65, 61, 20},
      {"SpaceKeyLine", &ConsoleTexts::SpaceKeyLine, 19, 20, 5},
      {"EnterKeyLine", &ConsoleTexts::EnterKeyLine, 60, 55, 5},
      {"WaitNoteLine", &ConsoleTexts::WaitNoteLine, 44, 61, 8},
      {"OtherKeyLine", &ConsoleTexts::OtherKeyLine, 47, 55, 5},
      {"Prompt", &ConsoleTexts::Prompt, 16, 20, 0},
      {"CreditsLine", &ConsoleTexts::CreditsLine, 25, 25, 0},
      {"IntroTune", &ConsoleTexts::IntroTune, 18, 18, 0},
      {"CompletionTune", &ConsoleTexts::CompletionTune, 6, 6, 0},
      {"EmptyText", &ConsoleTexts::EmptyText, 0, 0, 0},
  };
  for (const auto& shape : shapes) {
    for (const auto* texts : {&English(), &Dutch()}) {
      const std::string_view text = texts->*shape.member;
      // The address tells which language is being looked at, which relies on English() returning
      // the same object at every call.
      EXPECT_EQ(text.size(), texts == &English() ? shape.english : shape.dutch) << shape.name;
      // An empty text has no first non-space character, so npos is expected there and the row's 0
      // is not used.
      EXPECT_EQ(text.find_first_not_of(' '), text.empty() ? text.npos : shape.leadingSpaces)
          << shape.name;
      EXPECT_TRUE(text.empty() || text.back() != ' ') << shape.name << " ends in a space";
      // Only printable ASCII passes, so one byte is one character and the lengths above can be
      // read as screen columns.
      for (const char c : text)
        EXPECT_TRUE(c >= 32 && c <= 126) << shape.name;
    }
  }
  EXPECT_EQ(English().EndKeyText, " ");
}

}  // namespace
}  // namespace volutrix
