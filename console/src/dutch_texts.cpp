// SPDX-License-Identifier: MIT
#include "shared_texts.h"
#include "volutrix/console/console_texts.h"

namespace volutrix {

// Supplies the Dutch wording of the console program by specialising TextsOf, with the credits,
// tunes and key texts taken from the shared constants. The title screen prints most lines from
// column 1, so leading spaces set their position: the five before "-> SPATIE" put the arrow in
// column 6.
template <>
const ConsoleTexts& TextsOf<ConsoleLanguage::Dutch>() {
  // Static, so the returned reference stays valid after the call.
  static constexpr ConsoleTexts kDutch = {
      .Title = "                    Volutrix Fractale Spiralen",
      .DescriptionLine1 = "                    Elke spiraalarm krimpt gelijkvormig,",
      .DescriptionLine2 = "                    dus fractaal, onder zijn opvolger-buurman",
      .SpaceKeyLine = "     -> SPATIE = END",
      .EnterKeyLine = "     -> ENTER = Toggel On/Off voor Wachten na elk beeld",
      .WaitNoteLine = "        (Indien Wachten=On, druk dan een toets voor Continue)",
      .OtherKeyLine = "     -> Andere toets = onderbreken voor Nieuwe Volutrix",
      .Prompt = "-> Druk een toets...",
      .CreditsLine = kCreditsLine,
      .IntroTune = kIntroTune,
      .CompletionTune = kCompletionTune,
      .EndKeyText = kEndKeyText,
      .EmptyText = kEmptyText,
  };
  return kDutch;
}

}  // namespace volutrix
