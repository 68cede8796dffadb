// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/console_machine.h"

#include <algorithm>
#include <utility>

#include "volutrix/platform/console/local_clock.h"
#include "volutrix/platform/console/wait_timeout.h"

namespace volutrix {

namespace {

// While drawing, the output's events are taken at most this often: a key poll stays cheap, and
// every key and every end still takes effect at once as far as anyone can tell.
constexpr auto kEventInterval = std::chrono::milliseconds(1);
// A day is more than any caller asks for, and keeps a wait's deadline in range.
constexpr double kLongestWaitSeconds = 86400;

ConsoleMachine::Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<ConsoleMachine::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

}  // namespace

ConsoleMachine::ConsoleMachine(std::unique_ptr<ConsolePort> port, bool sharp, Now now)
    : port_(std::move(port)), now_(now), canvas_(sharp) {}

ConsoleMachine::~ConsoleMachine() = default;

void ConsoleMachine::SetGraphicsMode() {
  canvas_.Reset();
  // Presented whole below; nothing is painted on the screen yet.
  canvas_.screen().TakeChanged();
  unshown_ = {};
  paintedSinceClear_ = {};
  port_->Show();
  shown_ = true;
  Present(true);
}

void ConsoleMachine::ClearScreen() {
  // Only what was painted since the last clearing changes: a picture smaller than the screen is
  // presented, and cleared, as its own box.
  TakeScreenChange();
  unshown_ = raster::Union(unshown_, std::exchange(paintedSinceClear_, {}));
  canvas_.Clear();
  canvas_.screen().TakeChanged();
  // The cleared screen is shown only if the picture drawn next does not follow within a refresh.
  if (!presentPutOff_) {
    lastPresent_ = now_();
    presentPutOff_ = true;
  }
}

std::string ConsoleMachine::PollKey() {
  const auto now = now_();
  if (now - lastEvents_ >= kEventInterval) {
    TakeEvents(0);
  } else {
    port_->TakeQueuedEvents(events_);
    ActOnEvents();
  }
  if (now - lastPresent_ >= port_->RefreshInterval())
    Present(false);
  return events_.keys.Pop();
}

double ConsoleMachine::ClockSeconds() {
  return LocalSecondsSinceMidnight();
}

void ConsoleMachine::PauseSeconds(int seconds) {
  BeginWait();
  if (seconds < 0)
    return;
  const auto deadline =
      seconds == 0 ? Clock::time_point::max() : now_() + std::chrono::seconds(seconds);
  WaitUntil(deadline, true);
}

void ConsoleMachine::WaitSeconds(double seconds) {
  BeginWait();
  // Also refuses NaN.
  if (!(seconds > 0))
    return;
  WaitUntil(now_() + Seconds(std::min(seconds, kLongestWaitSeconds)), false);
}

void ConsoleMachine::PlayTune(std::string_view tune) {
  BeginWait();
  const std::vector<Note> notes = ParseTune(tune, tuneSettings_);
  ConsoleSound* sound = port_->Sound();
  const bool sounding = sound != nullptr && !notes.empty() && sound->Start(notes);
  WaitUntil(now_() + Seconds(TuneSeconds(notes)), false);
  if (sounding) {
    // No tune is cut short with a click.
    WaitUntil(now_() + sound->PlayingOut(), false);
    sound->Rest();
  }
}

void ConsoleMachine::EndProgram() {
  // The port gives the display back as it was.
  port_.reset();
  throw ProgramEnd{0};
}

void ConsoleMachine::TakeEvents(int timeoutMilliseconds) {
  port_->TakeEvents(timeoutMilliseconds, events_);
  lastEvents_ = now_();
  ActOnEvents();
}

void ConsoleMachine::ActOnEvents() {
  if (events_.endRequested)
    EndProgram();
  if (std::exchange(events_.showAgain, false))
    Present(true);
}

void ConsoleMachine::BeginWait() {
  TakeEvents(0);
  Present(false);
}

void ConsoleMachine::WaitUntil(Clock::time_point deadline, bool untilPress) {
  const std::uint64_t pressesAtStart = events_.presses;
  for (;;) {
    if (untilPress && events_.presses != pressesAtStart)
      return;
    const auto now = now_();
    if (now >= deadline)
      return;
    TakeEvents(WaitTimeoutMilliseconds(deadline, now));
  }
}

void ConsoleMachine::Present(bool whole) {
  if (!shown_)
    return;
  TakeScreenChange();
  CanvasChange change{std::exchange(unshown_, {}), whole, false};
  if (canvas_.showsSharp()) {
    SharpPicture& picture = canvas_.sharp();
    // A new output size draws the picture anew, at that size.
    if (const OutputSize size = port_->Size();
        size.width != picture.width() || size.height != picture.height()) {
      picture.Resize(size.width, size.height);
      change.whole = true;
    }
    change.cleared = picture.TakeCleared();
    change.box = picture.TakeChanged();
  }
  if (!change.whole && !change.cleared && change.box.Empty())
    return;
  lastPresent_ = now_();
  presentPutOff_ = false;
  port_->Present(canvas_, change);
}

void ConsoleMachine::TakeScreenChange() {
  const raster::PixelBox changed = canvas_.screen().TakeChanged();
  unshown_ = raster::Union(unshown_, changed);
  paintedSinceClear_ = raster::Union(paintedSinceClear_, changed);
}

}  // namespace volutrix
