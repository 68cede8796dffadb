// SPDX-License-Identifier: MIT
#include "lost_window_filter.h"

#include <xcb/xproto.h>
#include <utility>

namespace volutrix::platform {

namespace {

// The high bit of an event's type marks one that a client sent rather than the server.
constexpr std::uint8_t kEventType = 0x7f;
constexpr std::uint8_t kError = 0;

}  // namespace

LostWindowFilter::LostWindowFilter(std::uint32_t window, std::function<void()> onLost)
    : window_(window), onLost_(std::move(onLost)) {}

bool LostWindowFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t")
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t type = event->response_type & kEventType;
  if (type == XCB_DESTROY_NOTIFY && !lost_ &&
      static_cast<const xcb_destroy_notify_event_t*>(message)->window == window_) {
    lost_ = true;
    onLost_();
    return true;
  }
  return lost_ && type == kError &&
         static_cast<const xcb_generic_error_t*>(message)->resource_id == window_;
}

}  // namespace volutrix::platform
