// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/late_wake_up_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace volutrix {

namespace {

XErrorHandler handlerBefore = nullptr;

int PassOverLateWakeUp(::Display* display, XErrorEvent* error) {
  // An event sent to a window that is gone reaches nobody, which is all that went wrong.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent)
    return 0;
  return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

}  // namespace

void PassOverLateWakeUpErrors() {
  const XErrorHandler before = XSetErrorHandler(PassOverLateWakeUp);
  // Called twice, the handler must not come to pass errors on to itself.
  if (before != PassOverLateWakeUp)
    handlerBefore = before;
}

}  // namespace volutrix
