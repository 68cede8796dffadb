// SPDX-License-Identifier: MIT
// brisan through its real widgets on Qt's offscreen platform, at the edges of what it can meet:
// a very large and a tiny window, a picture that never converges, and the end of the program
// while an information box is open.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "picture_count.h"
#include "support/offscreen_qt.h"
#include "volutrix/window/form1.h"
#include "watched_toolkit.h"

namespace volutrix::testing {
namespace {

constexpr int kWaitMilliseconds = 120000;  // a loaded machine under the sanitizers
constexpr int kPollMilliseconds = 5;
constexpr int kTekenMenu = 0, kAboutMenu = 1;
constexpr int kSpiraal = 0, kVolutrixaal = 1, kMoo = 0;
// Beyond this the profile of a fractal picture, up to twice the base radius, passes 16 bits.
constexpr double kSixteenBitRadius = 16383;
// A desktop large enough for a window whose picture passes that; the window is never larger than
// its desktop.
constexpr int kScreenSide = 3000;
// Below a base radius of 500 twips a fractal picture need not converge; the window's minimum size
// keeps it above that, so the test sets it.
constexpr double kNeverConvergingRadius = 100;
constexpr long kPumpsBeforeStop = 20000;
// A seed whose first picture, at that radius, stops shrinking before any step converges: with a
// small ratio the values would instead shrink to 0 and converge there.
constexpr std::uint64_t kNeverConvergingSeed = 1;

// The window as the program runs it, every handler watched on its way through the real Qt layer.
class RealWindow : public ::testing::Test {
 protected:
  RealWindow() : qt(MakeOffscreenToolkit(kScreenSide, kScreenSide)), watched(*qt), form(watched) {
    main = FindMainWindow();
    watched.afterTick = [this] { pictures.CountTick(form); };
  }

  QAction* Item(int menu, int item) {
    return main->menuBar()->actions().at(menu)->menu()->actions().at(item);
  }
  QPushButton* LeftButton() {
    auto buttons = main->findChildren<QPushButton*>();
    return *std::min_element(buttons.begin(), buttons.end(),
                             [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  }
  // Chooses a Teken item through the signals the open menu raises: its opening, then the item.
  void ChooseTeken(int item) {
    emit main->menuBar()->actions().at(kTekenMenu)->menu()->aboutToShow();
    Item(kTekenMenu, item)->trigger();
  }
  bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kWaitMilliseconds);
  }

  std::unique_ptr<platform::QtToolkit> qt;
  WatchedToolkit watched;
  window::Form1 form;
  QMainWindow* main = nullptr;
  PictureCount pictures;
};

struct SizeCase {
  const char* name;
  int width, height;  // pixels, as the user drags the window
  bool beyondSixteenBits;
  friend void PrintTo(const SizeCase& row, std::ostream* os) { *os << row.name; }
};

class WindowSizes : public RealWindow, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSizes, DrawBothPicturesToTheirEnd) {
  qt->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main, kWaitMilliseconds));
  const SizeCase& size = GetParam();
  main->resize(size.width, size.height);
  // The layout settles at the minimum size when the window was made smaller than that.
  ASSERT_TRUE(WaitFor([&] {
    return form.Form.OuterWidth() >= 4368 && form.Form.OuterHeight() >= 2500 &&
           form.CentreX == form.Form.ClientWidth() / 2;
  }));
  if (size.beyondSixteenBits) {
    EXPECT_GT(form.BaseRadius, kSixteenBitRadius);
  } else {
    EXPECT_LT(form.Form.OuterWidth(), 4368 + 15);
    EXPECT_LT(form.Form.OuterHeight(), 2500 + 15);
    EXPECT_GT(form.BaseRadius, 0);
  }

  ChooseTeken(kVolutrixaal);
  EXPECT_TRUE(WaitFor([&] { return pictures.fractals > 0; }));
  ChooseTeken(kSpiraal);
  EXPECT_TRUE(WaitFor([&] { return pictures.rosettes > 0; }));
  EXPECT_EQ(form.Phase, 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, WindowSizes,
                         ::testing::Values(SizeCase{"VeryLarge", 2600, 2650, true},
                                           SizeCase{"BelowTheMinimum", 10, 10, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RealWindow, ANeverConvergingPictureEndsAtTheStopButton) {
  watched.seed = kNeverConvergingSeed;
  qt->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main, kWaitMilliseconds));
  ChooseTeken(kVolutrixaal);
  form.BaseRadius = kNeverConvergingRadius;
  long pumpsAtStop = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (pumpsAtStop == 0 && watched.InTick() && watched.pumps > kPumpsBeforeStop) {
      pumpsAtStop = watched.pumps;
      QTest::mouseClick(LeftButton(), Qt::LeftButton);
    }
  });
  user.start(kPollMilliseconds);
  ASSERT_TRUE(WaitFor([&] { return pictures.ticks > 0; }));
  EXPECT_GT(pumpsAtStop, kPumpsBeforeStop);
  EXPECT_EQ(pictures.fractals, 0);
  // The picture ended right after the pump in which the button was clicked.
  EXPECT_EQ(watched.pumps, pumpsAtStop);
  EXPECT_EQ(form.Command1.Caption(), "&Continue");
}

enum class EndDuringBox { ClosingTheWindowInATick, ClosingTheWindowBetweenTicks, SigtermInATick };

struct EndCase {
  const char* name;
  EndDuringBox how;
  bool inTick;
  friend void PrintTo(const EndCase& row, std::ostream* os) { *os << row.name; }
};

class EndWithABoxOpen : public RealWindow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndWithABoxOpen, EndsTheProgramCleanlyWithStatusZero) {
  const EndCase& end = GetParam();
  bool boxWasOpen = false, boxInTick = false;
  // Runs inside the box's own loop, once it shows.
  QTimer ender;
  QObject::connect(&ender, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() == nullptr || qt->Ended())
      return;
    boxWasOpen = true;
    boxInTick = watched.InTick();
    if (end.how == EndDuringBox::SigtermInATick)
      std::raise(SIGTERM);
    else
      main->close();
  });
  QTimer opener;
  opener.setSingleShot(true);
  QObject::connect(&opener, &QTimer::timeout, [&] {
    if (end.inTick && !watched.InTick()) {
      opener.start(kPollMilliseconds);
      return;
    }
    ender.start(kPollMilliseconds);
    Item(kAboutMenu, kMoo)->trigger();
  });
  QTimer::singleShot(0, [&] {
    if (end.inTick)
      ChooseTeken(kSpiraal);
    opener.start(kPollMilliseconds);
  });

  const int status = qt->Run();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(qt->Ended());
  EXPECT_TRUE(boxWasOpen);
  EXPECT_EQ(boxInTick, end.inTick);
  EXPECT_EQ(watched.boxes, 1);
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndWithABoxOpen,
    ::testing::Values(
        EndCase{"ClosingTheWindowInATick", EndDuringBox::ClosingTheWindowInATick, true},
        EndCase{"ClosingTheWindowBetweenTicks", EndDuringBox::ClosingTheWindowBetweenTicks, false},
        EndCase{"SigtermInATick", EndDuringBox::SigtermInATick, true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix::testing
