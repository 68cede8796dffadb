// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/sdl_console_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "volutrix/platform/console/display_diagnosis.h"
#include "volutrix/platform/console/display_loss.h"
#include "volutrix/platform/console/key_translation.h"
#include "volutrix/platform/console/late_wake_up_errors.h"
#include "volutrix/platform/console/local_clock.h"
#include "volutrix/platform/console/picture_fit.h"
#include "volutrix/platform/console/wait_timeout.h"

namespace volutrix {

namespace {

constexpr const char* kWindowTitle = "corvenal";
// A window of its own first takes at most four fifths of the desktop's width and height.
constexpr int kWindowShareNumerator = 4;
constexpr int kWindowShareDenominator = 5;
constexpr const char* kDriversWithoutWayland = "x11,kmsdrm,offscreen,dummy";
constexpr const char* kWaylandDriver = "wayland";
constexpr const char* kX11Driver = "x11";

// Events are taken at most this often while drawing, which keeps a key poll cheap and still gives
// every key its effect at once as far as the eye can tell.
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
constexpr int kFallbackRefreshRate = 60;
// A window shown again goes back to full screen only once it has stayed shown this long: each
// return makes SDL wait up to a tenth of a second for the window manager, and a storm of minimise
// and restore cycles would add those waits up ahead of every key.
constexpr auto kFullScreenSettling = std::chrono::milliseconds(500);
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

// Whether a window of this pixel format can show the palette's colours as they are: direct colour
// of 16 or 32 bits a pixel.
bool ShowsThePalette(Uint32 format) {
  return !SDL_ISPIXELFORMAT_INDEXED(format) &&
         (SDL_BYTESPERPIXEL(format) == 2 || SDL_BYTESPERPIXEL(format) == 4);
}

bool IsHeadless(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether after this window event the window's pixels are no longer worth writing into as the
// picture is painted: a new size gives a new surface, and nobody sees a hidden window. (A move is
// seen at the next present, which then writes everything that has come into view.)
bool MayChangeTheOutput(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return true;
    default:
      return false;
  }
}

SDL_Rect PictureRect(int outputWidth, int outputHeight) {
  const PictureArea area = FitPicture(outputWidth, outputHeight);
  return {area.x, area.y, area.width, area.height};
}

// The part of a window of this size that lies on a screen: nothing outside it is ever drawn.
SDL_Rect VisibleArea(SDL_Window* window, int width, int height) {
  const SDL_Rect whole = {0, 0, width, height};
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_Rect screens = {0, 0, 0, 0};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0)
      SDL_UnionRect(&screens, &bounds, &screens);
  }
  if (SDL_RectEmpty(&screens))
    return whole;
  const SDL_Rect onScreens = {screens.x - x, screens.y - y, screens.w, screens.h};
  SDL_Rect visible = {0, 0, 0, 0};
  SDL_IntersectRect(&whole, &onScreens, &visible);
  return visible;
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
  if (std::strcmp(SDL_GetCurrentVideoDriver(), kX11Driver) == 0)
    EndAtDisplayLoss(program);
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
  PassOverLateWakeUpErrors();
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
  SDL_Rect desktop = {0, 0, kConsoleScreenWidth, kConsoleScreenHeight};
  SDL_GetDisplayBounds(0, &desktop);
  if (display == Display::FullScreen &&
      std::int64_t{desktop.w} * desktop.h > kLargestOutputPixels) {
    // The window's pixels would take more memory than the program allows itself.
    return "the screen's " + std::to_string(desktop.w) + "x" + std::to_string(desktop.h) +
           " pixels are more than the " + std::to_string(kLargestOutputPixels) +
           " drawn on at the most; --window draws in a window of its own";
  }
  if (display == Display::FullScreen) {
    // Made as large as the desktop from the start: without a window manager to carry out the full
    // screen request, the window then covers the screen all the same.
    window_.reset(SDL_CreateWindow(kWindowTitle, desktop.x, desktop.y, std::max(desktop.w, 1),
                                   std::max(desktop.h, 1),
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
  } else {
    // Never larger than the program draws into, however large the desktop.
    const int largestScale = static_cast<int>(std::sqrt(
        double(kLargestOutputPixels) / (double(kConsoleScreenWidth) * kConsoleScreenHeight)));
    const PictureArea size =
        FitPicture(std::min(desktop.w * kWindowShareNumerator / kWindowShareDenominator,
                            largestScale * kConsoleScreenWidth),
                   std::min(desktop.h * kWindowShareNumerator / kWindowShareDenominator,
                            largestScale * kConsoleScreenHeight));
    window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  }
  if (!window_)
    return SdlFailure();
  if (!ShowsThePalette(SDL_GetWindowPixelFormat(window_.get()))) {
    return std::string("the display's pixel format (") +
           SDL_GetPixelFormatName(SDL_GetWindowPixelFormat(window_.get())) +
           ") cannot show the picture's colours";
  }
  // The picture goes straight into the window's own pixels: X11's shared images, or the headless
  // drivers' memory, need no graphics driver, and leaving the GPU drivers unloaded keeps start-up
  // quick and the exit clean. Wayland's driver has no such pixels, and SDL shows them through a
  // renderer that the compositor offers (OpenGL) instead.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), kWaylandDriver) != 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (Output() == nullptr)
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

SdlConsoleServices::~SdlConsoleServices() {
  SDL_DelEventWatch(&SdlConsoleServices::WatchWindow, this);
}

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
  SDL_AddEventWatch(&SdlConsoleServices::WatchWindow, this);
  Present();
}

int SdlConsoleServices::WatchWindow(void* services, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT)
    static_cast<SdlConsoleServices*>(services)->OnVisibilityEvent(event->window.event);
  return 0;
}

void SdlConsoleServices::OnVisibilityEvent(Uint8 windowEvent) {
  const bool hidden =
      windowEvent == SDL_WINDOWEVENT_HIDDEN || windowEvent == SDL_WINDOWEVENT_MINIMIZED;
  const bool shownAgain =
      windowEvent == SDL_WINDOWEVENT_SHOWN || windowEvent == SDL_WINDOWEVENT_RESTORED;
  if (!hidden && !shownAgain)
    return;
  lastVisibilityChange_ = Clock::now();
  // Taken while SDL still handles the event, before the window can be shown again, so that SDL
  // finds no full screen to return to when it is.
  if (hidden)
    ForgetOutput();
  if (hidden && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN)) {
    SDL_SetWindowFullscreen(window_.get(), 0);
    fullScreenLeft_ = true;
  }
}

void SdlConsoleServices::ReturnToFullScreenOnceSettled() {
  const bool visible =
      !(SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
  if (fullScreenLeft_ && visible && Clock::now() - lastVisibilityChange_ >= kFullScreenSettling) {
    fullScreenLeft_ = false;
    ForgetOutput();
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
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
  EraseAhead();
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
  // Made before the device comes back: from its opening to its running, its thread plays silence.
  // The device is opened at the rate it was opened with before, since no change of it is allowed.
  const std::vector<std::int16_t> samples = SquareWave(notes, sampleRate_);
  if (!audio_) {
    const StandardErrorHeldBack quiet;
    if (!OpenSoundDevice())
      return false;
  }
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

void SdlConsoleServices::EndProgram() {
  SDL_DelEventWatch(&SdlConsoleServices::WatchWindow, this);
  watch_.reset();
  audio_.reset();
  // Destroying the full-screen window gives the desktop back as it was.
  window_.reset();
  sdl_.reset();
  throw ProgramEnd{0};
}

void SdlConsoleServices::PumpEvents() {
  lastPump_ = Clock::now();
  SDL_PumpEvents();
  TakeQueuedEvents();
  ReturnToFullScreenOnceSettled();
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
      if (MayChangeTheOutput(event.window.event))
        ForgetOutput();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        Present();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      ForgetOutput();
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
    const int timeout = WaitTimeoutMilliseconds(deadline, now);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) != 0) {
      HandleEvent(event);
      PumpEvents();
    }
  }
}

void SdlConsoleServices::ClearScreen() {
  if (erasedAhead_) {
    // The pause before has cleared the window's pixels already, and they come to the display
    // with the next present.
    unshown_ = raster::Union(unshown_, *erasedAhead_);
    erasedAhead_.reset();
    outputCurrent_ = true;
  } else if (outputCurrent_) {
    // Painting over what the old picture painted costs far less than filling the picture's whole
    // rectangle, on a large screen most of all.
    unshown_ = raster::Union(unshown_, output_.Erase(canvas_.screen().pixels()));
  }
  canvas_.Clear();
  if (outputCurrent_)
    canvas_.screen().TakeChanged();
  // The cleared screen is shown only if the picture drawn next does not follow within a frame: its
  // present is put off to a frame from now, once between presents, so that a flood of new
  // pictures is still shown.
  if (!presentPutOff_) {
    lastPresent_ = Clock::now();
    presentPutOff_ = true;
  }
}

void SdlConsoleServices::EraseAhead() {
  if (!outputCurrent_ || !unshown_.Empty() || canvas_.showsSharp())
    return;
  erasedAhead_ = output_.Erase(canvas_.screen().pixels());
  // The window's pixels no longer show the screen, which still holds the picture: a present
  // before the screen is cleared writes it whole again.
  outputCurrent_ = false;
}

void SdlConsoleServices::ForgetOutput() {
  outputCurrent_ = false;
  erasedAhead_.reset();
}

void SdlConsoleServices::SetLogicalWindow() {
  canvas_.SetLogicalWindow();
  // The sharp picture is written into the window's pixels as it is presented.
  if (canvas_.showsSharp())
    ForgetOutput();
}

void SdlConsoleServices::WriteChanged() {
  if (!outputCurrent_)
    return;
  const raster::PixelBox changed = canvas_.screen().TakeChanged();
  if (changed.Empty())
    return;
  output_.Write(canvas_.screen().pixels(), changed);
  unshown_ = raster::Union(unshown_, changed);
}

void SdlConsoleServices::PresentIfChanged() {
  if (canvas_.showsSharp()) {
    if (canvas_.sharp().Changed())
      PresentWindow(false);
    return;
  }
  if (outputCurrent_) {
    if (!unshown_.Empty())
      PresentWindow(false);
    return;
  }
  if (!canvas_.screen().TakeChanged().Empty())
    PresentWindow(true);
}

void SdlConsoleServices::Present() {
  canvas_.screen().TakeChanged();
  PresentWindow(true);
}

SDL_Surface* SdlConsoleServices::Output() {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  // A window made larger than the bound by another client is not drawn into until it is smaller
  // again.
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > kLargestOutputPixels)
    return nullptr;
  SDL_Surface* output = SDL_GetWindowSurface(window_.get());
  if (output == nullptr || !ShowsThePalette(output->format->format))
    return nullptr;
  return output;
}

void SdlConsoleServices::PresentWindow(bool whole) {
  lastPresent_ = Clock::now();
  presentPutOff_ = false;
  // Whatever it writes, the window's pixels no longer show a cleared screen.
  erasedAhead_.reset();
  // Nobody sees a hidden or minimised window; it is presented whole when it is shown again.
  if (!shown_ || (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
    ForgetOutput();
    return;
  }
  SDL_Surface* output = Output();
  if (output == nullptr) {
    ForgetOutput();
    return;
  }
  const SDL_Rect visible = VisibleArea(window_.get(), output->w, output->h);
  const bool sameOutput = output_.Attach(output, visible);
  if (canvas_.showsSharp()) {
    PresentSharp(visible, whole);
    return;
  }
  if (whole || !outputCurrent_ || !sameOutput) {
    UpdateWindow(output_.WriteWhole(canvas_.screen().pixels()));
    outputCurrent_ = true;
  } else {
    UpdateWindow(output_.Shown(unshown_));
  }
  unshown_ = {};
}

void SdlConsoleServices::UpdateWindow(const SDL_Rect& area) {
  if (SDL_RectEmpty(&area))
    return;
  SDL_UpdateWindowSurfaceRects(window_.get(), &area, 1);
  lastUpdate_ = area;
  ++presents_;
}

void SdlConsoleServices::PresentSharp(const SDL_Rect& visible, bool whole) {
  SharpPicture& picture = canvas_.sharp();
  SDL_Surface* output = output_.surface();
  // A new output size draws the picture anew, at that size.
  if (picture.width() != output->w || picture.height() != output->h) {
    picture.Resize(output->w, output->h);
    whole = true;
  }
  whole = picture.TakeCleared() || whole;
  const raster::PixelBox changed = picture.TakeChanged();
  if (!whole && changed.Empty())
    return;
  const SDL_Rect area = whole
                            ? SDL_Rect{0, 0, output->w, output->h}
                            : SDL_Rect{changed.left, changed.top, changed.right - changed.left + 1,
                                       changed.bottom - changed.top + 1};
  SDL_Rect shown = {0, 0, 0, 0};
  if (!SDL_IntersectRect(&area, &visible, &shown))
    return;
  output_.WriteSharp(picture, shown);
  UpdateWindow(shown);
}

Uint32 SdlConsoleServices::PresentedColour(int x, int y) {
  Present();
  SDL_Surface* output = Output();
  if (output == nullptr)
    return 0;
  const SDL_Rect target = PictureRect(output->w, output->h);
  const int outputX = target.x + (x * target.w + target.w / 2) / kConsoleScreenWidth;
  const int outputY = target.y + (y * target.h + target.h / 2) / kConsoleScreenHeight;
  const Uint8* pixel = static_cast<const Uint8*>(output->pixels) +
                       std::ptrdiff_t(outputY) * output->pitch +
                       std::ptrdiff_t(outputX) * output->format->BytesPerPixel;
  Uint32 value = 0;
  if (output->format->BytesPerPixel == 4) {
    value = *reinterpret_cast<const Uint32*>(pixel);
  } else {
    value = *reinterpret_cast<const Uint16*>(pixel);
  }
  Uint8 red = 0, green = 0, blue = 0;
  SDL_GetRGB(value, output->format, &red, &green, &blue);
  return Uint32(red) << 16 | Uint32(green) << 8 | blue;
}

}  // namespace volutrix
