// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/display_diagnosis.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace volutrix {

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

DisplayHandle OpenXDisplay(const std::string& name) {
  return DisplayHandle(XOpenDisplay(name.c_str()));
}

// A connection to the server needs one descriptor: when even that cannot be had, the reason is the
// system's.
std::string WhyNoDescriptor() {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) {
    close(probe);
    return {};
  }
  return std::strerror(errno);
}

// SDL matches driver names whatever their case.
bool IsSdlVideoDriver(const std::string& driver) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    if (SDL_strcasecmp(driver.c_str(), SDL_GetVideoDriver(i)) == 0)
      return true;
  }
  return false;
}

std::string SdlVideoDrivers() {
  std::string names;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    names += std::string(names.empty() ? "" : ", ") + SDL_GetVideoDriver(i);
  return names;
}

// SDL needs a few descriptors of its own beside the display's connection; under a limit this low,
// the limit is the likeliest reason a display that answers others did not open.
constexpr rlim_t kFewDescriptors = 32;

std::string DescriptorLimitNote() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kFewDescriptors)
    return {};
  return " (only " + std::to_string(limit.rlim_cur) + " files may be open: ulimit -n)";
}

std::string WhyNoWaylandDisplay() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0')
    return "no Wayland display is named (WAYLAND_DISPLAY is not set)";
  return std::string("the Wayland display \"") + display + "\" does not answer";
}

}  // namespace

std::string WhyNoXDisplay(const std::string& name) {
  const std::string quoted = "the X display \"" + name + "\"";
  if (std::string reason = WhyNoDescriptor(); !reason.empty())
    return "cannot connect to " + quoted + ": " + reason;
  if (OpenXDisplay(name)) {
    return quoted + " answers, but SDL's X11 video driver did not start on it" +
           DescriptorLimitNote();
  }
  // A name of the form host:number.screen: the server may answer without the screen.
  const auto colon = name.rfind(':');
  const auto dot = name.find('.', colon == std::string::npos ? 0 : colon);
  if (colon != std::string::npos && dot != std::string::npos) {
    const std::string server = name.substr(0, dot);
    if (const DisplayHandle display = OpenXDisplay(server)) {
      const int screens = ScreenCount(display.get());
      return quoted + " names screen " + name.substr(dot + 1) + ", but \"" + server + "\" has " +
             std::to_string(screens) + (screens == 1 ? " screen" : " screens");
    }
  }
  return "cannot connect to " + quoted + ": no X server answers there" + DescriptorLimitNote();
}

std::string WhyNamedDriverFailed(const std::string& driver, const std::string& sdlReason) {
  const std::string asked = "SDL_VIDEODRIVER asks for \"" + driver + "\"";
  if (driver.find(',') != std::string::npos)
    return asked + ", and none of them started: " + sdlReason;
  if (!IsSdlVideoDriver(driver))
    return asked + ", which is not one of SDL's video drivers (" + SdlVideoDrivers() + ")";
  if (SDL_strcasecmp(driver.c_str(), "wayland") == 0)
    return asked + ", but " + WhyNoWaylandDisplay();
  if (SDL_strcasecmp(driver.c_str(), "x11") == 0) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
      return asked + ", but no X display is named (DISPLAY is not set)";
    return asked + ", but " + WhyNoXDisplay(display);
  }
  return asked + ", which did not start: " + sdlReason;
}

}  // namespace volutrix
