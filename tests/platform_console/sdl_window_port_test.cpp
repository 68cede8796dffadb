// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/sdl_window_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <variant>
#include <vector>

#include "sdl_test_environment.h"
#include "volutrix/platform/console/console_probe.h"
#include "volutrix/platform/console/picture_fit.h"

namespace volutrix {
namespace {

using Clock = std::chrono::steady_clock;

// The console machine on SDL's window, headless, with keys and window events as SDL events.
class SdlWindowPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseHeadlessSdl();
    auto opened = testing::OpenSdlConsoleForTests();
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ConsoleMachine>>(opened))
        << std::get<std::string>(opened);
    services_ = std::move(std::get<std::unique_ptr<ConsoleMachine>>(opened));
    probe_.emplace(*services_);
    services_->SetGraphicsMode();
  }
  // Takes every event that SDL has, as a wait does first.
  void TakeEvents() { services_->PauseSeconds(-1); }

  static void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void PushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  // A key press that happens `delay` from now, while the test waits in a service, and again every
  // `delay` until the timer is removed: on a loaded machine the first press may come before the
  // wait has begun, and is pending then, which a wait for a press does not count; a later one
  // ends it.
  static SDL_TimerID PushKeyLater(std::chrono::milliseconds delay, SDL_Keycode key) {
    static SDL_Keycode pending;
    pending = key;
    pressedAt_ = Clock::time_point::max();
    return SDL_AddTimer(
        Uint32(delay.count()),
        [](Uint32 interval, void*) -> Uint32 {
          // Taken before the press is made, so that a wait that ends at the press ends after it.
          if (pressedAt_.load() == Clock::time_point::max())
            pressedAt_ = Clock::now();
          PushKey(pending);
          return interval;
        },
        nullptr);
  }
  // When the first key of PushKeyLater was pressed; the latest time there is until then.
  static Clock::time_point PressedAt() { return pressedAt_; }
  // As another client would: SDL keeps a full-screen window's size, so the window leaves full
  // screen first.
  void ResizeWindow(int width, int height) {
    SDL_SetWindowFullscreen(probe_->window(), 0);
    SDL_SetWindowSize(probe_->window(), width, height);
    int madeWidth = 0, madeHeight = 0;
    SDL_GetWindowSizeInPixels(probe_->window(), &madeWidth, &madeHeight);
    ASSERT_EQ(madeWidth, width);
    ASSERT_EQ(madeHeight, height);
  }
  static double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  std::unique_ptr<ConsoleMachine> services_;
  std::optional<SdlWindowProbe> probe_;

 private:
  static inline std::atomic<Clock::time_point> pressedAt_{Clock::time_point::max()};
};

struct KeyCase {
  const char* name;
  SDL_Keycode key;
  Uint16 mod;
  const char* text;  // the text event a real key makes with it, or none
  std::string expected;
  friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
};

class SdlKeyTranslation : public SdlWindowPortTest,
                          public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SdlKeyTranslation, GivesThePcKeyTextOnce) {
  const auto& row = GetParam();
  PushKey(row.key, row.mod);
  if (row.text != nullptr)
    PushText(row.text);
  TakeEvents();
  EXPECT_EQ(services_->PollKey(), row.expected);
  EXPECT_EQ(services_->PollKey(), "");
}

std::string Extended(int scanCode) {
  return std::string{'\0', char(scanCode)};
}

INSTANTIATE_TEST_SUITE_P(
    SdlWindowPort, SdlKeyTranslation,
    ::testing::Values(
        KeyCase{"Space", SDLK_SPACE, KMOD_NONE, " ", " "},
        KeyCase{"Letter", SDLK_a, KMOD_NONE, "a", "a"},
        KeyCase{"ShiftedLetterAsTheLayoutMakesIt", SDLK_a, KMOD_LSHIFT, "A", "A"},
        KeyCase{"LayoutCharacter", SDLK_SEMICOLON, KMOD_NONE, "\xc3\xa9", "\xc3\xa9"},
        KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, nullptr, "\r"},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NONE, nullptr, "\r"},
        KeyCase{"Escape", SDLK_ESCAPE, KMOD_NONE, nullptr, "\x1b"},
        KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, nullptr, "\b"},
        KeyCase{"Tab", SDLK_TAB, KMOD_NONE, nullptr, "\t"},
        KeyCase{"CtrlA", SDLK_a, KMOD_LCTRL, nullptr, "\x01"},
        KeyCase{"CtrlZ", SDLK_z, KMOD_RCTRL, nullptr, "\x1a"},
        KeyCase{"Up", SDLK_UP, KMOD_NONE, nullptr, Extended(72)},
        KeyCase{"Left", SDLK_LEFT, KMOD_NONE, nullptr, Extended(75)},
        KeyCase{"Right", SDLK_RIGHT, KMOD_NONE, nullptr, Extended(77)},
        KeyCase{"Down", SDLK_DOWN, KMOD_NONE, nullptr, Extended(80)},
        KeyCase{"F1", SDLK_F1, KMOD_NONE, nullptr, Extended(59)},
        KeyCase{"F10", SDLK_F10, KMOD_NONE, nullptr, Extended(68)},
        KeyCase{"F11", SDLK_F11, KMOD_NONE, nullptr, Extended(133)},
        KeyCase{"F12", SDLK_F12, KMOD_NONE, nullptr, Extended(134)},
        KeyCase{"Home", SDLK_HOME, KMOD_NONE, nullptr, Extended(71)},
        KeyCase{"End", SDLK_END, KMOD_NONE, nullptr, Extended(79)},
        KeyCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, nullptr, Extended(73)},
        KeyCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, nullptr, Extended(81)},
        KeyCase{"Insert", SDLK_INSERT, KMOD_NONE, nullptr, Extended(82)},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, nullptr, Extended(83)},
        KeyCase{"KeypadUpWithoutNumLock", SDLK_KP_8, KMOD_NONE, nullptr, Extended(72)},
        KeyCase{"KeypadDeleteWithoutNumLock", SDLK_KP_PERIOD, KMOD_NONE, nullptr, Extended(83)},
        KeyCase{"KeypadDigitWithNumLock", SDLK_KP_8, KMOD_NUM, "8", "8"},
        KeyCase{"ShiftAlone", SDLK_LSHIFT, KMOD_LSHIFT, nullptr, ""},
        KeyCase{"AltAlone", SDLK_RALT, KMOD_RALT, nullptr, ""},
        KeyCase{"CtrlAlone", SDLK_LCTRL, KMOD_LCTRL, nullptr, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SdlWindowPortTest, KeysComeOutOldestFirstRepeatsIncluded) {
  PushKey(SDLK_x);
  PushText("x");
  PushKey(SDLK_RETURN);
  PushKey(SDLK_RETURN, KMOD_NONE, 1);  // held down: the system repeats it
  PushKey(SDLK_UP);
  TakeEvents();
  EXPECT_EQ(services_->PollKey(), "x");
  EXPECT_EQ(services_->PollKey(), "\r");
  EXPECT_EQ(services_->PollKey(), "\r");
  EXPECT_EQ(services_->PollKey(), Extended(72));
  EXPECT_EQ(services_->PollKey(), "");
}

// A character of its own for each key of a flood (U+0100 on, two bytes each), so that the keys kept
// tell which ones they were.
std::string DistinctCharacter(int index) {
  const int code = 0x100 + index;
  return {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
}

TEST_F(SdlWindowPortTest, AKeyFloodKeepsTheLatestKeysInTheirOrder) {
  constexpr int kFlood = 200;
  for (int i = 0; i < kFlood; ++i)
    PushText(DistinctCharacter(i).c_str());
  TakeEvents();
  std::vector<std::string> keys;
  for (std::string key = services_->PollKey(); !key.empty(); key = services_->PollKey()) {
    keys.push_back(key);
  }
  ASSERT_EQ(keys.size(), KeyQueue::kCapacity);
  const int firstKept = kFlood - int(KeyQueue::kCapacity);
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(keys[i], DistinctCharacter(firstKept + int(i))) << i;
}

struct PauseKeyCase {
  const char* name;
  int seconds;
  SDL_Keycode key;
  std::string left;  // what the key poll reads after the pause
  friend void PrintTo(const PauseKeyCase& row, std::ostream* out) { *out << row.name; }
};

class SdlPauseEndsAtAPress : public SdlWindowPortTest,
                             public ::testing::WithParamInterface<PauseKeyCase> {};

// A press that SDL reports during the pause ends it well before its time and stays pending. The
// end is compared with the moment of the press itself, which a loaded machine may make later than
// asked.
TEST_P(SdlPauseEndsAtAPress, AndLeavesTheKeyPending) {
  const auto& row = GetParam();
  const auto start = Clock::now();
  const SDL_TimerID timer = PushKeyLater(std::chrono::milliseconds(200), row.key);
  services_->PauseSeconds(row.seconds);
  const auto ended = Clock::now();
  SDL_RemoveTimer(timer);
  EXPECT_GE(ended, PressedAt()) << "the pause ended before the key was pressed";
  EXPECT_LT(SecondsSince(start), 2.5);
  EXPECT_EQ(services_->PollKey(), row.left);
}

INSTANTIATE_TEST_SUITE_P(
    SdlWindowPort, SdlPauseEndsAtAPress,
    ::testing::Values(PauseKeyCase{"OneSecondPauseAtEnter", 3, SDLK_RETURN, "\r"},
                      PauseKeyCase{"WaitForAKeyAtF1", 0, SDLK_F1, Extended(59)},
                      PauseKeyCase{"ModifierEndsItLeavingNoText", 3, SDLK_LSHIFT, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SdlWindowPortTest, ShowsThePictureInTheStandardPalette) {
  const Uint32 standard[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour) {
    services_->DrawLine(float(colour * 40), 0, float(colour * 40), 479, PaletteColour(colour));
  }
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(probe_->PresentedColour(colour * 40, 240), standard[colour]) << colour;
    EXPECT_EQ(probe_->PresentedColour(colour * 40 + 1, 240), 0u) << colour;
  }
}

TEST_F(SdlWindowPortTest, TextAndLinesReachTheFramebufferInTheLogicalWindow) {
  services_->MoveCursor(27, 28);
  services_->SetColour(11);
  services_->PrintLine("->");
  services_->SetLogicalWindow();
  services_->DrawLine(-320, 240, 320, -240, 13);
  const auto& screen = probe_->screen();
  EXPECT_EQ(screen.Pixel(0, 0), 13);
  EXPECT_EQ(screen.Pixel(639, 479), 13);
  bool textPainted = false;
  for (int y = 26 * 16; y < 27 * 16; ++y) {
    for (int x = 27 * 8; x < 29 * 8; ++x)
      textPainted |= screen.Pixel(x, y) == 11;
  }
  EXPECT_TRUE(textPainted);
  EXPECT_EQ(probe_->PresentedColour(0, 0), 0xFF55FFu);
}

// A window that was covered, resized or restored shows the picture again at once, even when nothing
// has been drawn since the last present.
class SdlWindowShownAgain : public SdlWindowPortTest,
                            public ::testing::WithParamInterface<SDL_WindowEventID> {};

TEST_P(SdlWindowShownAgain, AtTheNextPoll) {
  services_->PauseSeconds(-1);  // presents what there is and takes every pending event
  const auto before = probe_->presentCount();
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(GetParam());
  SDL_PushEvent(&event);
  // Events are taken at most once a millisecond while drawing.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  services_->PollKey();
  EXPECT_EQ(probe_->presentCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Events, SdlWindowShownAgain,
                         ::testing::Values(SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED,
                                           SDL_WINDOWEVENT_RESTORED));

// The dummy display is 1024x768: the picture shows 1:1 from (192, 144), and nothing of it is cut.
constexpr int kDummyPictureLeft = 192, kDummyPictureTop = 144;
constexpr Uint32 kMarker = 0x123456;

Uint32& OutputPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* output = SDL_GetWindowSurface(window);
  return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(output->pixels) +
                                    std::ptrdiff_t(y) * output->pitch + std::ptrdiff_t(x) * 4);
}

TEST_F(SdlWindowPortTest, OnlyWhatChangedIsWrittenToTheWindow) {
  services_->PauseSeconds(-1);
  SDL_Surface* output = SDL_GetWindowSurface(probe_->window());
  ASSERT_EQ(output->w, 1024);
  ASSERT_EQ(output->format->BytesPerPixel, 4);
  Uint32& untouched =
      OutputPixel(probe_->window(), kDummyPictureLeft + 600, kDummyPictureTop + 400);
  untouched = kMarker;
  services_->DrawLine(10, 10, 20, 10, 12);
  services_->PlayTune("");
  Uint8 red = 0, green = 0, blue = 0;
  SDL_GetRGB(OutputPixel(probe_->window(), kDummyPictureLeft + 15, kDummyPictureTop + 10),
             output->format, &red, &green, &blue);
  EXPECT_EQ((Uint32(red) << 16) | (Uint32(green) << 8) | blue, 0xFF5555u);
  EXPECT_EQ(untouched, kMarker);
}

struct WindowSize {
  int width, height;
  friend void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
  }
};

// How the program goes from one picture to the next.
enum class Between {
  Tune,                       // the completion tune, as when waiting is on, then a clear
  PauseEndedByAKey,           // a pause that a key ends, then a clear
  PauseThenThePictureGoesOn,  // a pause that a key ends, and more of the same picture
};

std::string NameOf(Between between) {
  switch (between) {
    case Between::Tune:
      return "Tune";
    case Between::PauseEndedByAKey:
      return "PauseEndedByAKey";
    case Between::PauseThenThePictureGoesOn:
      return "PauseThenThePictureGoesOn";
  }
  return "";
}

void PrintTo(Between between, std::ostream* out) {
  *out << NameOf(between);
}

class SdlPresentAfterAPicture
    : public SdlWindowPortTest,
      public ::testing::WithParamInterface<std::tuple<WindowSize, Between>> {
 protected:
  void GoOn(Between between) {
    if (between == Between::Tune) {
      services_->PlayTune("");
    } else {
      const SDL_TimerID timer = PushKeyLater(std::chrono::milliseconds(20), SDLK_x);
      services_->PauseSeconds(0);
      SDL_RemoveTimer(timer);
      services_->PollKey();
    }
    if (between != Between::PauseThenThePictureGoesOn)
      services_->ClearScreen();
  }
};

// What the window shows after a new picture, or more of the same one, is what a whole present of
// the screen shows, at every scale.
TEST_P(SdlPresentAfterAPicture, ShowsItAsAWholePresentDoes) {
  const auto [size, between] = GetParam();
  ResizeWindow(size.width, size.height);
  services_->PauseSeconds(-1);  // takes the resize's events, and presents the window whole
  services_->SetLogicalWindow();
  services_->ClearScreen();
  for (int picture = 0; picture < 2; ++picture) {
    if (picture > 0)
      GoOn(between);
    // The pictures' short lines lie apart: the second shows only if the first is painted over.
    for (int segment = 0; segment < 200; ++segment) {
      const auto x = float(segment * 3 % 300 - 320 + picture * 320);
      const auto y = float(segment * 7 % 480 - 240);
      services_->DrawLine(x, y, x + 2, y - 3, PaletteColour(1 + segment % 15));
    }
  }
  services_->PlayTune("");
  if (between != Between::PauseThenThePictureGoesOn) {
    // The first picture lay at the screen's left edge: its clearing has come to the display too.
    const PictureArea area = FitPicture(size.width, size.height);
    EXPECT_LE(probe_->lastUpdate().x, area.x + area.width * 10 / kConsoleScreenWidth);
  }
  SDL_Surface* output = SDL_GetWindowSurface(probe_->window());
  const std::size_t bytes = std::size_t(output->pitch) * std::size_t(output->h);
  const std::vector<Uint8> presented(static_cast<Uint8*>(output->pixels),
                                     static_cast<Uint8*>(output->pixels) + bytes);
  probe_->Present();
  EXPECT_EQ(std::memcmp(presented.data(), output->pixels, bytes), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SdlWindowPort, SdlPresentAfterAPicture,
    ::testing::Combine(::testing::Values(WindowSize{1024, 768}, WindowSize{1400, 1000},
                                         WindowSize{600, 400}),
                       ::testing::Values(Between::Tune, Between::PauseEndedByAKey,
                                         Between::PauseThenThePictureGoesOn)),
    [](const auto& row) {
      const WindowSize size = std::get<0>(row.param);
      return std::to_string(size.width) + "x" + std::to_string(size.height) + "After" +
             NameOf(std::get<1>(row.param));
    });

// While a pause waits for its key, the complete picture stays on the display: nothing is
// presented until something is drawn again, and a window shown anew shows the picture.
TEST_F(SdlWindowPortTest, APauseShowsThePictureUntilTheNextIsDrawn) {
  services_->SetLogicalWindow();
  services_->ClearScreen();
  services_->DrawLine(-100, 0, 100, 0, 14);
  services_->PlayTune("");
  const auto before = probe_->presentCount();
  const SDL_TimerID timer = PushKeyLater(std::chrono::milliseconds(20), SDLK_x);
  services_->PauseSeconds(0);
  SDL_RemoveTimer(timer);
  EXPECT_EQ(probe_->presentCount(), before);
  EXPECT_EQ(probe_->PresentedColour(320, 240), 0xFFFF55u);
}

// Whatever the size of the window, only the part of it that lies on the screen is drawn.
TEST_F(SdlWindowPortTest, NothingOffTheScreenIsDrawn) {
  ResizeWindow(4000, 3000);
  probe_->Present();
  Uint32& offScreen = OutputPixel(probe_->window(), 3000, 2500);
  Uint32& onScreen = OutputPixel(probe_->window(), 100, 100);
  offScreen = kMarker;
  onScreen = kMarker;
  probe_->Present();
  EXPECT_EQ(offScreen, kMarker);
  EXPECT_NE(onScreen, kMarker);
}

// A window that another client made larger than the program draws into (here the X maximum) is
// left alone, and drawn again once it is smaller.
TEST_F(SdlWindowPortTest, AWindowTooLargeToDrawIntoIsLeftUntilItShrinks) {
  constexpr int kLargestXWindow = 32767;
  ResizeWindow(kLargestXWindow, kLargestXWindow);
  const auto before = probe_->presentCount();
  services_->DrawLine(0, 0, 639, 479, 14);
  probe_->Present();
  services_->PlayTune("");
  EXPECT_EQ(probe_->presentCount(), before);

  ResizeWindow(1024, 768);
  EXPECT_EQ(probe_->PresentedColour(639, 479), 0xFFFF55u);
}

TEST_F(SdlWindowPortTest, CloseRequestEndsTheProgramWithStatusZero) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  try {
    services_->PollKey();
    FAIL() << "the close request was not taken";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

// A close request that comes while the program waits ends it there, at once.
struct WaitCase {
  const char* name;
  void (*wait)(ConsoleServices&);
  friend void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.name; }
};

class SdlCloseDuringAWait : public SdlWindowPortTest,
                            public ::testing::WithParamInterface<WaitCase> {};

TEST_P(SdlCloseDuringAWait, EndsItWithStatusZero) {
  const SDL_TimerID timer = SDL_AddTimer(
      100,
      [](Uint32, void*) -> Uint32 {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return 0;
      },
      nullptr);
  const auto start = Clock::now();
  int status = -1;
  try {
    GetParam().wait(*services_);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  const double waited = SecondsSince(start);
  SDL_RemoveTimer(timer);
  EXPECT_EQ(status, 0);
  EXPECT_LT(waited, 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    SdlWindowPort, SdlCloseDuringAWait,
    ::testing::Values(
        WaitCase{"WaitForAKey", [](ConsoleServices& services) { services.PauseSeconds(0); }},
        WaitCase{"HalfSecondBlink", [](ConsoleServices& services) { services.WaitSeconds(5); }}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix
