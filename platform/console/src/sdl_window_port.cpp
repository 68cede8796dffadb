// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/sdl_window_port.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "volutrix/platform/console/display_diagnosis.h"
#include "volutrix/platform/console/display_loss.h"
#include "volutrix/platform/console/key_translation.h"
#include "volutrix/platform/console/late_wake_up_errors.h"
#include "volutrix/platform/console/output_bound.h"
#include "volutrix/platform/console/picture_fit.h"
#include "volutrix/platform/console/standard_error_held_back.h"

namespace volutrix {

namespace {

// A window of its own first takes at most four fifths of the desktop's width and height.
constexpr int kWindowShareNumerator = 4;
constexpr int kWindowShareDenominator = 5;
constexpr const char* kDriversWithoutWayland = "x11,kmsdrm,offscreen,dummy";
constexpr const char* kWaylandDriver = "wayland";
constexpr const char* kX11Driver = "x11";
constexpr int kFallbackRefreshRate = 60;
// A window shown again goes back to full screen only once it has stayed shown this long: each
// return makes SDL wait up to a tenth of a second for the window manager, and a storm of minimise
// and restore cycles would add those waits up ahead of every key.
constexpr auto kFullScreenSettling = std::chrono::milliseconds(500);

// Why SDL failed, never empty: an empty reason would read as success.
std::string SdlFailure() {
  const std::string reason = SDL_GetError();
  return reason.empty() ? "SDL gave no reason" : reason;
}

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

std::variant<std::unique_ptr<ConsoleMachine>, std::string> OpenSdlConsole(SdlDisplay display,
                                                                          bool sharp,
                                                                          std::string_view program,
                                                                          std::string_view title) {
  auto port = std::make_unique<SdlWindowPort>(SdlWindowPort::OpenToken{});
  port->WatchTheStart(program);
  if (std::string reason = port->OpenDisplay(display, title); !reason.empty())
    return reason;
  if (std::strcmp(SDL_GetCurrentVideoDriver(), kX11Driver) == 0)
    EndAtDisplayLoss(program);
  port->OpenSound();
  return std::make_unique<ConsoleMachine>(std::move(port), sharp);
}

void SdlWindowPort::WatchTheStart(std::string_view program) {
  watch_ = std::make_unique<StartWatch>(std::string(program), kSdlStartUpLimit, [this] {
    return std::string("still in ") + startStep_.load();
  });
  watch_->PassSignalsOn(RequestClose);
}

std::string SdlWindowPort::OpenDisplay(SdlDisplay display, std::string_view title) {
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
  if (display == SdlDisplay::FullScreen &&
      std::int64_t{desktop.w} * desktop.h > kLargestOutputPixels) {
    // The window's pixels would take more memory than the program allows itself.
    return "the screen's " + std::to_string(desktop.w) + "x" + std::to_string(desktop.h) +
           " pixels are more than the " + std::to_string(kLargestOutputPixels) +
           " drawn on at the most; --window draws in a window of its own";
  }
  const std::string windowTitle(title);
  if (display == SdlDisplay::FullScreen) {
    // Made as large as the desktop from the start: without a window manager to carry out the full
    // screen request, the window then covers the screen all the same.
    window_.reset(SDL_CreateWindow(windowTitle.c_str(), desktop.x, desktop.y,
                                   std::max(desktop.w, 1), std::max(desktop.h, 1),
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
    window_.reset(SDL_CreateWindow(windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, size.width, size.height,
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

void SdlWindowPort::OpenSound() {
  startStep_ = "the search for a sound device";
  sound_ = SdlSound::Open();
  startStep_ = "the wait for the window to be shown";
}

SdlWindowPort::~SdlWindowPort() {
  SDL_DelEventWatch(&SdlWindowPort::WatchWindow, this);
}

void SdlWindowPort::Show() {
  if (display_ == SdlDisplay::FullScreen) {
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    SDL_ShowWindow(window_.get());
  }
  watch_->WindowUp();
  shown_ = true;
  SDL_AddEventWatch(&SdlWindowPort::WatchWindow, this);
}

int SdlWindowPort::WatchWindow(void* port, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT)
    static_cast<SdlWindowPort*>(port)->OnVisibilityEvent(event->window.event);
  return 0;
}

void SdlWindowPort::OnVisibilityEvent(Uint8 windowEvent) {
  const bool hidden =
      windowEvent == SDL_WINDOWEVENT_HIDDEN || windowEvent == SDL_WINDOWEVENT_MINIMIZED;
  const bool shownAgain =
      windowEvent == SDL_WINDOWEVENT_SHOWN || windowEvent == SDL_WINDOWEVENT_RESTORED;
  if (!hidden && !shownAgain)
    return;
  lastVisibilityChange_ = Clock::now();
  // Taken while SDL still handles the event, before the window can be shown again, so that SDL
  // finds no full screen to return to when it is.
  if (hidden && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN)) {
    SDL_SetWindowFullscreen(window_.get(), 0);
    fullScreenLeft_ = true;
  }
}

void SdlWindowPort::ReturnToFullScreenOnceSettled() {
  const bool visible =
      !(SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
  if (fullScreenLeft_ && visible && Clock::now() - lastVisibilityChange_ >= kFullScreenSettling) {
    fullScreenLeft_ = false;
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    showAgain_ = true;
  }
}

void SdlWindowPort::TakeEvents(int timeoutMilliseconds, PortEvents& events) {
  SDL_Event event;
  if (timeoutMilliseconds > 0 && SDL_WaitEventTimeout(&event, timeoutMilliseconds) != 0)
    Record(event, events);
  SDL_PumpEvents();
  TakeQueuedEvents(events);
  ReturnToFullScreenOnceSettled();
  events.showAgain = events.showAgain || std::exchange(showAgain_, false);
}

void SdlWindowPort::TakeQueuedEvents(PortEvents& events) {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    Record(event, events);
}

void SdlWindowPort::Record(const SDL_Event& event, PortEvents& events) {
  switch (event.type) {
    case SDL_QUIT:
      // The close button, Alt+F4, SIGINT and SIGTERM all arrive as this.
      events.endRequested = true;
      break;
    case SDL_KEYDOWN:
      ++events.presses;
      events.keys.Push(KeyDownText(event.key.keysym));
      break;
    case SDL_TEXTINPUT: {
      // One key per character, as the layout made it.
      const std::string_view text = event.text.text;
      for (std::size_t at = 0; at < text.size();) {
        std::size_t size = 1;
        while (at + size < text.size() &&
               (static_cast<unsigned char>(text[at + size]) & 0xC0) == 0x80)
          ++size;
        events.keys.Push(text.substr(at, size));
        at += size;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        events.showAgain = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      events.showAgain = true;
      break;
    default:
      break;
  }
}

OutputSize SdlWindowPort::Size() {
  // The sharp picture is written 1:1 into the window's pixels.
  if (SDL_Surface* output = Output())
    return {output->w, output->h};
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  return {std::max(width, 1), std::max(height, 1)};
}

SDL_Surface* SdlWindowPort::Output() {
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

void SdlWindowPort::Present(const ConsoleCanvas& canvas, const CanvasChange& change) {
  // Nobody sees a hidden or minimised window, nor one too large to draw into: it is presented
  // whole when it can be again.
  SDL_Surface* output = nullptr;
  if (!shown_ || (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) ||
      (output = Output()) == nullptr) {
    stale_ = true;
    return;
  }
  const SDL_Rect visible = VisibleArea(window_.get(), output->w, output->h);
  const bool sameOutput = output_.Attach(output, visible);
  const bool whole = change.whole || stale_ || !sameOutput;
  stale_ = false;
  if (canvas.showsSharp()) {
    PresentSharp(canvas.sharp(), change, whole, visible);
  } else if (whole) {
    UpdateWindow(output_.WriteWhole(canvas.screen().pixels()));
  } else {
    output_.Write(canvas.screen().pixels(), change.box);
    UpdateWindow(output_.Shown(change.box));
  }
}

void SdlWindowPort::PresentSharp(const SharpPicture& picture, const CanvasChange& change,
                                 bool whole, const SDL_Rect& visible) {
  SDL_Surface* output = output_.surface();
  if (picture.width() != output->w || picture.height() != output->h) {
    // The window's size changed since the machine asked for it: it asks again.
    showAgain_ = true;
    return;
  }
  const raster::PixelBox& box = change.box;
  const SDL_Rect area =
      whole || change.cleared
          ? SDL_Rect{0, 0, output->w, output->h}
          : SDL_Rect{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
  SDL_Rect shown = {0, 0, 0, 0};
  if (!SDL_IntersectRect(&area, &visible, &shown))
    return;
  output_.WriteSharp(picture, shown);
  UpdateWindow(shown);
}

void SdlWindowPort::UpdateWindow(const SDL_Rect& area) {
  if (SDL_RectEmpty(&area))
    return;
  SDL_UpdateWindowSurfaceRects(window_.get(), &area, 1);
  lastUpdate_ = area;
  ++presents_;
}

}  // namespace volutrix
