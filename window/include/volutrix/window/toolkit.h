// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "volutrix/geometry/colours.h"

namespace volutrix::window {

// Everything the windowed program needs of a desktop window toolkit. `Form1` sees nothing else of
// the machine. All positions and sizes are real-valued twips (1/1440 inch), measured from the
// top-left corner of their parent, y downward; the toolkit alone knows how they map to its units.
//
// Handlers are called on the one thread of the program, from the toolkit's event dispatch or from
// `PumpEvents`, never from inside another operation of this interface unless that operation says
// so.

using Handler = std::function<void()>;

// Where a control of the bottom bar sits within the bar.
struct ControlPlace {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// A push button in the bottom bar.
class PushButton {
 public:
  virtual ~PushButton() = default;
  // Reads back exactly the text last set, the ampersand of the access key included.
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // A disabled button shows greyed and raises no click.
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Reads back exactly the value last set, whatever the toolkit's own units make of it.
  virtual double Left() const = 0;
  virtual void SetLeft(double left) = 0;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
};

// A horizontal slider in the bottom bar, over an integer range.
class Slider {
 public:
  virtual ~Slider() = default;
  virtual int Minimum() const = 0;
  virtual int Maximum() const = 0;
  // Always within Minimum()..Maximum().
  virtual int Value() const = 0;
  virtual double Left() const = 0;
  virtual void SetLeft(double left) = 0;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
};

// The panel docked to the bottom edge of the client area across its full width. Drawing on the
// client area never covers it or its controls.
class BottomBar {
 public:
  virtual ~BottomBar() = default;
  virtual double Height() const = 0;
  virtual void SetHeight(double height) = 0;
};

// The window's one timer. Its tick is never delivered while the handler of an earlier tick is still
// running, also when that handler pumps events and sets the interval or enables the timer again:
// a tick that falls due meanwhile is dropped, and the count goes on.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual bool Enabled() const = 0;
  // Enabling a timer that already runs changes nothing; disabling it drops the count.
  virtual void SetEnabled(bool enabled) = 0;
  virtual int Interval() const = 0;
  // Starts the count afresh from now, whether or not the timer is enabled.
  virtual void SetInterval(int milliseconds) = 0;
};

// The one window: frame, menu bar, client area with its drawing, and the bottom bar.
class Window {
 public:
  virtual ~Window() = default;

  // The client area: the part of the window below the menu bar, bottom bar included. While the
  // window is minimised it has no size (both read 0).
  virtual double ClientWidth() const = 0;
  virtual double ClientHeight() const = 0;
  // The outer size: frame, caption bar and menu bar included.
  virtual double OuterWidth() const = 0;
  virtual double OuterHeight() const = 0;
  // The window becomes at least this large, up to the toolkit's next whole unit, so that reading
  // the size back never gives less than was asked. The resize event follows, possibly from inside
  // this call.
  virtual void SetOuterWidth(double width) = 0;
  virtual void SetOuterHeight(double height) = 0;
  virtual bool Minimised() const = 0;

  // Fills the client area with the background colour; the bottom bar is not touched.
  virtual void Clear() = 0;
  // Sets one pixel at (x, y) in the toolkit's default foreground colour and makes (x, y) the
  // current position.
  virtual void PlotPoint(double x, double y) = 0;
  // A straight line, one device pixel wide, from the current position to (x, y); (x, y) becomes
  // the current position.
  virtual void LineTo(double x, double y, RgbColour colour) = 0;
  // A straight line, one device pixel wide, between two points; the current position stays.
  virtual void Line(double x1, double y1, double x2, double y2, RgbColour colour) = 0;
};

// What the window is made of when it is created.
struct WindowDesign {
  std::string caption;
  RgbColour background;
  // The initial client area and where the window's top-left corner sits on the screen.
  double left = 0;
  double top = 0;
  double clientWidth = 0;
  double clientHeight = 0;
};

// The toolkit: makes the window and its controls, and runs the program's life. Every object it
// hands out by reference stays valid as long as the toolkit.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Makes the one window, not yet shown, with an empty menu bar and an empty bottom bar of the
  // toolkit's default height. `onLoad` runs once, before the window is first shown. `onResize` runs
  // on every change of the client area's size: the first sizing when the window is shown, every
  // change by the user, every change the program makes (also from inside `onResize` itself),
  // becoming minimised and being restored: once each for those two, since the window may keep its
  // size on the screen throughout, so that a restored window is laid out again.
  virtual Window& CreateWindow(const WindowDesign& design, Handler onLoad, Handler onResize) = 0;
  virtual BottomBar& Bar() = 0;
  // A menu title at the right of the menu bar; `onOpen` runs when the menu is opened, before its
  // items show. An ampersand in a caption marks the access key, the letter after it.
  virtual int AddMenu(std::string_view caption, Handler onOpen) = 0;
  // An item at the bottom of menu `menu`; `onChoose` runs when it is chosen.
  virtual void AddMenuItem(int menu, std::string_view caption, Handler onChoose) = 0;
  virtual PushButton& AddButton(const ControlPlace& place, std::string_view caption, bool enabled,
                                Handler onClick) = 0;
  // `onChange` runs after each change of the value, the user's or the program's. A drag of the
  // thumb is one change, made when the thumb is let go at a new value.
  virtual Slider& AddSlider(const ControlPlace& place, int minimum, int maximum, int value,
                            Handler onChange) = 0;
  // A disabled timer with this interval.
  virtual Timer& CreateTimer(int milliseconds, Handler onTick) = 0;

  // Shows a modal box with an information icon and one OK button, and returns when the user has
  // closed it. Line feeds and carriage returns in `text` are kept. Events go on meanwhile, but the
  // window takes no input.
  virtual void ShowInformation(std::string_view title, std::string_view text) = 0;

  // Processes every pending event, running its handlers, then returns. Cheap when nothing is
  // pending: the system is asked for new events at most once a millisecond, so a pump right after
  // another may find only what the program posted to itself. Once the program has been ended it
  // does not return to its caller: it throws ProgramEnded, which the toolkit itself catches where
  // it delivered the tick being handled, so that a drawing pumping inside a tick is abandoned at
  // once.
  virtual void PumpEvents() = 0;
  // Ends the program with exit status 0, from any depth of nested handlers: the window goes away
  // at once, no further handler runs, and a drawing that pumps events is abandoned at its next
  // pump. Closing the window through its frame does the same.
  virtual void EndProgram() = 0;

  // A reading of the clock that differs from run to run, to seed the program's random generator.
  virtual std::uint64_t ClockSeed() const = 0;
};

// What PumpEvents throws once the program has been ended. It is not an error: it carries the end
// through the drawing's own frames to the toolkit, which catches it.
struct ProgramEnded {};

}  // namespace volutrix::window
