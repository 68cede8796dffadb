// SPDX-License-Identifier: MIT
// The console program over the console machine on SDL, headless, with keys as SDL events.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "sdl_test_environment.h"
#include "support/forwarding_console_services.h"
#include "volutrix/console/console_program.h"
#include "volutrix/console/console_texts.h"

namespace volutrix {
namespace {

// The events a key with a character makes on a real keyboard: the press, then its text.
void PushCharacterKey(SDL_Keycode key, const char* text) {
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.state = SDL_PRESSED;
  press.key.keysym.sym = key;
  SDL_PushEvent(&press);
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
  SDL_PushEvent(&typed);
}

// When the SPACE that follows the key ending the first wait is typed.
enum class SpaceTyped {
  InTheSameBurst,             // both are in the queue when the wait ends
  AFewMillisecondsOn,         // as a fast typist types two keys
  DuringTheNextPicturesTone,  // after the next picture, drawn within milliseconds, is complete
};

struct SpaceCase {
  const char* name;
  SpaceTyped typed;
  friend void PrintTo(const SpaceCase& row, std::ostream* out) { *out << row.name; }
};

// The real services, with the keys of one case typed at the program's own moments: "a" and SPACE
// at the first wait for a key, and no second wait, since the SPACE must end the program first.
class TypingServices final : public testing::ForwardingConsoleServices<ConsoleMachine> {
 public:
  TypingServices(ConsoleMachine& services, SpaceTyped typed)
      : ForwardingConsoleServices(services), typed_(typed) {}

  void SetGraphicsMode() override {
    services_.SetGraphicsMode();
    // ENTER, pending as the pictures begin, switches waiting on.
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.state = SDL_PRESSED;
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&enter);
  }
  void ClearScreen() override {
    picturesAfterTheWait_ += waits_ > 0 ? 1 : 0;
    services_.ClearScreen();
  }
  void PauseSeconds(int seconds) override {
    if (seconds != 0) {
      services_.PauseSeconds(seconds);
      return;
    }
    if (++waits_ > 1) {
      ADD_FAILURE() << "the program waits again after the SPACE";
      throw ProgramEnd{-1};
    }
    typing_ = {typed_, false};
    const SDL_TimerID timer = SDL_AddTimer(kTypingStartMilliseconds, TypeKeyThenSpace, &typing_);
    services_.PauseSeconds(seconds);
    SDL_RemoveTimer(timer);
  }
  void PlayTune(std::string_view tune) override {
    if (waits_ > 0 && typed_ == SpaceTyped::DuringTheNextPicturesTone)
      PushCharacterKey(SDLK_SPACE, " ");
    services_.PlayTune(tune);
  }

  int picturesAfterTheWait() const { return picturesAfterTheWait_; }

 private:
  static constexpr Uint32 kTypingStartMilliseconds = 20;
  static constexpr Uint32 kTypistGapMilliseconds = 5;

  struct Typing {
    SpaceTyped typed;
    bool keyTyped;
  };
  // Meant to come once the wait has begun; on a loaded machine it may come before, when the wait
  // takes it for a key already pending, and a Shift pressed after it then ends the wait instead.
  static Uint32 TypeKeyThenSpace(Uint32 interval, void* state) {
    auto& typing = *static_cast<Typing*>(state);
    if (typing.keyTyped) {
      SDL_Event shift{};
      shift.type = SDL_KEYDOWN;
      shift.key.state = SDL_PRESSED;
      shift.key.keysym.sym = SDLK_LSHIFT;
      shift.key.keysym.mod = KMOD_LSHIFT;
      SDL_PushEvent(&shift);
      return interval;
    }
    typing.keyTyped = true;
    PushCharacterKey(SDLK_a, "a");
    switch (typing.typed) {
      case SpaceTyped::InTheSameBurst:
        PushCharacterKey(SDLK_SPACE, " ");
        break;
      case SpaceTyped::AFewMillisecondsOn:
        SDL_AddTimer(kTypistGapMilliseconds, TypeSpace, nullptr);
        break;
      case SpaceTyped::DuringTheNextPicturesTone:
        break;
    }
    return interval;
  }
  static Uint32 TypeSpace(Uint32, void*) {
    PushCharacterKey(SDLK_SPACE, " ");
    return 0;
  }

  const SpaceTyped typed_;
  Typing typing_{};
  int waits_ = 0;
  int picturesAfterTheWait_ = 0;
};

class SdlSpaceAfterAWait : public ::testing::TestWithParam<SpaceCase> {};

// With waiting on, a key ends the wait at a complete picture and starts the next one; the SPACE
// typed after it ends the program, however soon it follows, and is never taken for another key.
TEST_P(SdlSpaceAfterAWait, EndsTheProgramInTheNextPicture) {
  testing::UseHeadlessSdl();
  auto opened = testing::OpenSdlConsoleForTests();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ConsoleMachine>>(opened))
      << std::get<std::string>(opened);
  auto& sdl = *std::get<std::unique_ptr<ConsoleMachine>>(opened);
  TypingServices typing(sdl, GetParam().typed);
  int status = -1;
  try {
    RunConsoleProgram(typing, TextsOf<ConsoleLanguage::English>(),
                      ConsoleStart::StraightToPictures);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(typing.picturesAfterTheWait(), 1) << "the SPACE abandoned a picture";
}

INSTANTIATE_TEST_SUITE_P(SdlConsole, SdlSpaceAfterAWait,
                         ::testing::Values(SpaceCase{"InTheSameBurst", SpaceTyped::InTheSameBurst},
                                           SpaceCase{"AFewMillisecondsOn",
                                                     SpaceTyped::AFewMillisecondsOn},
                                           SpaceCase{"DuringTheNextPicturesTone",
                                                     SpaceTyped::DuringTheNextPicturesTone}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix
