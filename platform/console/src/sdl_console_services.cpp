// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/sdl_console_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "volutrix/platform/console/display_diagnosis.h"
#include "volutrix/platform/console/key_translation.h"
#include "volutrix/platform/console/local_clock.h"
#include "volutrix/platform/console/picture_fit.h"

namespace volutrix {

namespace {

constexpr const char* kWindowTitle = "corvenal";
// A window of its own first takes at most four fifths of the desktop's width and height.
constexpr int kWindowShareNumerator = 4;
constexpr int kWindowShareDenominator = 5;
constexpr const char* kDriversWithoutWayland = "x11,kmsdrm,offscreen,dummy";

constexpr Uint32 kOpaque = 0xFF000000;

// Events are taken at most this often while drawing, which keeps a key poll cheap and still gives
// every key its effect at once as far as the eye can tell.
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
constexpr int kFallbackRefreshRate = 60;
// A wait for a key only wakes this often, to no purpose but to stay robust against lost wake-ups.
constexpr int kLongWaitMilliseconds = 500;
// How long a tune's last samples may take to leave the queue once its time is up.
constexpr auto kSoundDrainAllowance = std::chrono::milliseconds(250);

constexpr int kSampleRate = 44100;
constexpr Uint16 kSoundBufferSamples = 512;

constexpr double kLongestWaitSeconds = 86400;

// Why SDL failed, never empty: an empty reason would read as success.
std::string SdlFailure() {
  const std::string reason = SDL_GetError();
  return reason.empty() ? "SDL gave no reason" : reason;
}

// The sound libraries that SDL tries write their own complaints about a missing sound card to
// standard error. Without a sound device the program plays its tunes in silence by design, so
// those lines are held back while the device is looked for.
class StandardErrorHeldBack {
 public:
  StandardErrorHeldBack() : saved_(dup(STDERR_FILENO)) {
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && sink >= 0)
      dup2(sink, STDERR_FILENO);
    if (sink >= 0)
      close(sink);
  }
  ~StandardErrorHeldBack() {
    if (saved_ < 0)
      return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StandardErrorHeldBack(const StandardErrorHeldBack&) = delete;
  StandardErrorHeldBack& operator=(const StandardErrorHeldBack&) = delete;

 private:
  int saved_;
};

// Asks the program to end as its window's close button does; safe on any thread.
void RequestClose() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// The video driver that SDL_VIDEODRIVER names, or none; an empty value names none, and is taken
// away so that SDL too reads it as unset.
const char* NamedVideoDriver() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named != nullptr && *named == '\0') {
    unsetenv("SDL_VIDEODRIVER");
    return nullptr;
  }
  return named;
}

bool IsHeadless(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

SDL_Rect PictureRect(int outputWidth, int outputHeight) {
  const PictureArea area = FitPicture(outputWidth, outputHeight);
  return {area.x, area.y, area.width, area.height};
}

}  // namespace

std::variant<std::unique_ptr<SdlConsoleServices>, std::string> SdlConsoleServices::Open(
    Display display, Lines lines, std::string_view program) {
  auto services = std::make_unique<SdlConsoleServices>(OpenToken{}, lines);
  // First of all, before SDL installs handlers of its own for the two signals.
  auto* opening = services.get();
  services->watch_ = std::make_unique<StartWatch>(std::string(program), kStartUpLimit, [opening] {
    return std::string("still in ") + opening->startStep_.load();
  });
  services->watch_->PassSignalsOn(RequestClose);
  if (std::string reason = services->OpenDisplay(display); !reason.empty())
    return reason;
  services->startStep_ = "the search for a sound device";
  services->OpenSound();
  services->startStep_ = "the wait for the window to be shown";
  return services;
}

std::string SdlConsoleServices::OpenDisplay(Display display) {
  display_ = display;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Full screen at the desktop's own resolution never switches the mode; losing focus must not
  // minimise the picture either.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const char* named = NamedVideoDriver();
  // Without a Wayland display, asking the Wayland client library for one only adds its own
  // complaint on standard error; the X server and the console's own display are still tried.
  if (named == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, kDriversWithoutWayland);
  }
  startStep_ = "SDL's start-up, which asks the X display and the session bus";
  {
    // The display libraries that SDL tries write their own complaints there (the Wayland client
    // library's about a missing display, say); the one line that says why comes from here.
    const StandardErrorHeldBack quiet;
    sdl_ = std::make_unique<SdlLibrary>(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  }
  if (!sdl_->ok())
    return named != nullptr ? WhyNamedDriverFailed(named, SdlFailure()) : SdlFailure();
  if (named == nullptr && IsHeadless(SDL_GetCurrentVideoDriver())) {
    const char* xDisplay = std::getenv("DISPLAY");
    if (xDisplay != nullptr && *xDisplay != '\0')
      return WhyNoXDisplay(xDisplay);
    return std::string("no display is available (only SDL's headless \"") +
           SDL_GetCurrentVideoDriver() + "\" video driver)";
  }
  startStep_ = "the making of the window";
  SDL_Rect desktop = {0, 0, kScreenWidth, kScreenHeight};
  SDL_GetDisplayBounds(0, &desktop);
  if (display == Display::FullScreen) {
    // Made as large as the desktop from the start: without a window manager to carry out the full
    // screen request, the window then covers the screen all the same.
    window_.reset(SDL_CreateWindow(kWindowTitle, desktop.x, desktop.y, std::max(desktop.w, 1),
                                   std::max(desktop.h, 1),
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
  } else {
    const PictureArea size =
        FitPicture(desktop.w * kWindowShareNumerator / kWindowShareDenominator,
                   desktop.h * kWindowShareNumerator / kWindowShareDenominator);
    window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  }
  if (!window_)
    return SdlFailure();
  // SDL's own software renderer straight into the window: a 640x480 picture scaled by whole factors
  // needs no graphics driver, and leaving the GPU drivers unloaded keeps start-up quick and the
  // exit clean.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_)
    return SdlFailure();
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight));
  if (!texture_)
    return SdlFailure();

  SDL_DisplayMode mode{};
  const int rate = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : kFallbackRefreshRate;
  refreshInterval_ =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  SDL_StartTextInput();
  return {};
}

void SdlConsoleServices::OpenSound() {
  const StandardErrorHeldBack quiet;
  // Without a sound device tunes keep their time in silence.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return;
  // Left open for the jingle, which comes at once.
  if (!OpenSoundDevice()) {
    // Its threads would go on looking for devices that nothing will use, and ending the program
    // would wait for the one that happens to be looking then.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SdlConsoleServices::OpenSoundDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kSoundBufferSamples;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (id == 0)
    return false;
  audio_ = std::make_unique<AudioDevice>(id);
  sampleRate_ = obtained.freq;
  deviceBufferSamples_ = obtained.samples;
  return true;
}

SdlConsoleServices::~SdlConsoleServices() = default;

void SdlConsoleServices::SetGraphicsMode() {
  canvas_.Reset();
  if (display_ == Display::FullScreen) {
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    SDL_ShowWindow(window_.get());
  }
  watch_->WindowUp();
  shown_ = true;
  Present();
}

std::string SdlConsoleServices::PollKey() {
  const auto now = Clock::now();
  if (now - lastPump_ >= kPumpInterval) {
    PumpEvents();
  } else {
    // Between pumps, what already is in SDL's own queue is still taken, which costs next to
    // nothing.
    TakeQueuedEvents();
  }
  if (now - lastPresent_ >= refreshInterval_)
    PresentIfChanged();
  return keys_.Pop();
}

double SdlConsoleServices::ClockSeconds() {
  return LocalSecondsSinceMidnight();
}

void SdlConsoleServices::PauseSeconds(int seconds) {
  // Keys that reached SDL before the call were pending already and must not end the pause.
  PumpEvents();
  PresentIfChanged();
  if (seconds < 0)
    return;
  const auto deadline =
      seconds == 0 ? Clock::time_point::max() : Clock::now() + std::chrono::seconds(seconds);
  WaitUntil(deadline, true);
}

void SdlConsoleServices::WaitSeconds(double seconds) {
  PumpEvents();
  PresentIfChanged();
  // Also refuses NaN; a day is more than any caller asks for and keeps the deadline in range.
  if (!(seconds > 0))
    return;
  const auto length = std::chrono::duration<double>(std::min(seconds, kLongestWaitSeconds));
  WaitUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(length), false);
}

void SdlConsoleServices::PlayTune(std::string_view tune) {
  PumpEvents();
  PresentIfChanged();
  const std::vector<Note> notes = ParseTune(tune, tuneSettings_);
  const bool sounding = !notes.empty() && StartSound(notes);
  const auto start = Clock::now();
  const auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(TuneSeconds(notes)));
  WaitUntil(start + length, false);
  if (sounding)
    RestSound();
}

bool SdlConsoleServices::StartSound(const std::vector<Note>& notes) {
  if (!hasSound())
    return false;
  if (!audio_) {
    const StandardErrorHeldBack quiet;
    if (!OpenSoundDevice())
      return false;
  }
  const std::vector<std::int16_t> samples = SquareWave(notes, sampleRate_);
  // Queued before the device runs, so that the tune's first sample is the first it plays.
  SDL_QueueAudio(audio_->id(), samples.data(),
                 static_cast<Uint32>(samples.size() * sizeof samples[0]));
  SDL_PauseAudioDevice(audio_->id(), 0);
  return true;
}

void SdlConsoleServices::RestSound() {
  // A tune's last samples may still be in the queue when its time is up, and the last buffer the
  // device took from it is still playing when the queue is empty: closing waits for both, so that
  // no tune is cut short with a click.
  const auto drainDeadline = Clock::now() + kSoundDrainAllowance;
  while (SDL_GetQueuedAudioSize(audio_->id()) > 0 && Clock::now() < drainDeadline) {
    WaitUntil(std::min(drainDeadline, Clock::now() + kPumpInterval), false);
  }
  const auto lastBuffer = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(double(deviceBufferSamples_) / sampleRate_));
  WaitUntil(Clock::now() + lastBuffer, false);
  audio_.reset();
}

void SdlConsoleServices::SeedRandom(double seed) {
  random_.Seed(ConsoleSeedOfClock(seed));
}

float SdlConsoleServices::NextRandom() {
  return random_();
}

void SdlConsoleServices::EndProgram() {
  watch_.reset();
  audio_.reset();
  sharpTexture_.reset();
  texture_.reset();
  renderer_.reset();
  // Destroying the full-screen window gives the desktop back as it was.
  window_.reset();
  sdl_.reset();
  throw ProgramEnd{0};
}

void SdlConsoleServices::PumpEvents() {
  lastPump_ = Clock::now();
  SDL_PumpEvents();
  TakeQueuedEvents();
}

void SdlConsoleServices::TakeQueuedEvents() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    HandleEvent(event);
  }
}

void SdlConsoleServices::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The close button, Alt+F4, SIGINT and SIGTERM all arrive as this.
      EndProgram();
    case SDL_KEYDOWN:
      ++presses_;
      keys_.Push(KeyDownText(event.key.keysym));
      break;
    case SDL_TEXTINPUT: {
      // One key per character, as the layout made it.
      const std::string_view text = event.text.text;
      for (std::size_t at = 0; at < text.size();) {
        std::size_t size = 1;
        while (at + size < text.size() &&
               (static_cast<unsigned char>(text[at + size]) & 0xC0) == 0x80)
          ++size;
        keys_.Push(text.substr(at, size));
        at += size;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        Present();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      Present();
      break;
    default:
      break;
  }
}

void SdlConsoleServices::WaitUntil(Clock::time_point deadline, bool untilPress) {
  const std::uint64_t pressesAtStart = presses_;
  for (;;) {
    if (untilPress && presses_ != pressesAtStart)
      return;
    const auto now = Clock::now();
    if (now >= deadline)
      return;
    int timeout = kLongWaitMilliseconds;
    if (deadline != Clock::time_point::max()) {
      // Rounded up, so that the wait never wakes early and turns into a spin.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      timeout = int(std::min<long long>(left, kLongWaitMilliseconds));
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) != 0) {
      HandleEvent(event);
      PumpEvents();
    }
  }
}

void SdlConsoleServices::PresentIfChanged() {
  if (canvas_.TakeChanged())
    Present();
}

Uint32 SdlConsoleServices::PresentedColour(int x, int y) {
  Present();
  // Presenting may leave the back buffer undefined, so the picture is drawn again to be read.
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  const SDL_Rect target = PictureRect(width, height);
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  const SDL_Rect pixel = {target.x + (x * target.w + target.w / 2) / kScreenWidth,
                          target.y + (y * target.h + target.h / 2) / kScreenHeight, 1, 1};
  Uint32 colour = 0;
  SDL_RenderReadPixels(renderer_.get(), &pixel, SDL_PIXELFORMAT_ARGB8888, &colour, sizeof colour);
  return colour & ~kOpaque;
}

void SdlConsoleServices::Present() {
  lastPresent_ = Clock::now();
  if (!shown_ || !renderer_)
    return;
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  if (canvas_.showsSharp()) {
    CopySharpPicture();
    if (sharpTexture_)
      SDL_RenderCopy(renderer_.get(), sharpTexture_.get(), nullptr, nullptr);
  } else {
    canvas_.screen().TakeChanged();
    void* texturePixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &texturePixels, &pitch) != 0)
      return;
    const auto& pixels = canvas_.screen().pixels();
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(texturePixels) + std::ptrdiff_t(y) * pitch);
      const PaletteColour* source = pixels.data() + std::ptrdiff_t(y) * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x)
        row[x] = kOpaque | kPcPalette[source[x] & 0x0F];
    }
    SDL_UnlockTexture(texture_.get());
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const SDL_Rect target = PictureRect(width, height);
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  }
  SDL_RenderPresent(renderer_.get());
  ++presents_;
}

void SdlConsoleServices::CopySharpPicture() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  // A minimised window has nothing to show, and keeps the picture at the size it had.
  if (width <= 0 || height <= 0)
    return;
  SharpPicture& picture = canvas_.sharp();
  bool whole = picture.TakeCleared();
  if (!sharpTexture_ || picture.width() != width || picture.height() != height) {
    picture.Resize(width, height);
    sharpTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height));
    whole = true;
  }
  raster::PixelBox box = picture.TakeChanged();
  if (whole)
    box = {0, 0, width - 1, height - 1};
  if (box.Empty() || !sharpTexture_)
    return;
  const SDL_Rect changed = {box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
  void* texturePixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(sharpTexture_.get(), &changed, &texturePixels, &pitch) != 0)
    return;
  for (int y = 0; y < changed.h; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(texturePixels) + std::ptrdiff_t(y) * pitch);
    const PaletteColour* source = picture.Row(box.top + y) + box.left;
    for (int x = 0; x < changed.w; ++x)
      row[x] = kOpaque | kPcPalette[source[x] & 0x0F];
  }
  SDL_UnlockTexture(sharpTexture_.get());
}

}  // namespace volutrix
