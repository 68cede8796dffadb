// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdint>
#include <functional>

namespace volutrix::platform {

// Another X client may destroy the program's top-level window, and Qt carries on as if it were
// still there. This filter tells when the X server reports that window destroyed, and from then on
// keeps to itself the errors that Qt's requests on the window it no longer has bring back, so that
// the end of the program is told in one line.
class LostWindowFilter : public QAbstractNativeEventFilter {
 public:
  LostWindowFilter(std::uint32_t window, std::function<void()> onLost);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t window_;
  std::function<void()> onLost_;
  bool lost_ = false;
};

}  // namespace volutrix::platform
