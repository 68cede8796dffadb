// SPDX-License-Identifier: MIT
#include "shared_texts.h"
#include "volutrix/console/console_texts.h"

namespace volutrix {

// Supplies the English wording of the console program through its own TextsOf specialisation,
// filling the language-neutral fields from the shared constants. Callers get a reference to one
// constant object and copy nothing.
template <>
const ConsoleTexts& TextsOf<ConsoleLanguage::English>() {
  // Designated initialisers must follow the field order of ConsoleTexts. Prompt has no leading
  // spaces because the title screen moves the cursor to column 28 first, which leaves 53 cells
  // before the row is cut off.
  static constexpr ConsoleTexts kEnglish = {
      .Title = "                    Volutrix Fractal Spirals",
      .DescriptionLine1 = "                    Each spiral arm shrinks proportionally,",
      .DescriptionLine2 = "                    hence fractally, down its neighbour-successor",
      .SpaceKeyLine = "     -> SPACE = END",
      .EnterKeyLine = "     -> ENTER = Toggle On/Off for Waiting after each picture",
      .WaitNoteLine = "        (If Wait=On, push a key to Continue)",
      .OtherKeyLine = "     -> Other key = interrupt, and New Volutrix",
      .Prompt = "-> Push a key...",
      .CreditsLine = kCreditsLine,
      .IntroTune = kIntroTune,
      .CompletionTune = kCompletionTune,
      .EndKeyText = kEndKeyText,
      .EmptyText = kEmptyText,
  };
  return kEnglish;
}

}  // namespace volutrix
