// SPDX-License-Identifier: MIT
// The window's commands through its real widgets, on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "monkey/watched_toolkit.h"
#include "support/offscreen_qt.h"
#include "volutrix/platform/window/qt_toolkit.h"
#include "volutrix/window/form1.h"

namespace volutrix::platform {
namespace {

constexpr int kWaitMilliseconds = 20000;

class Form1Widgets : public ::testing::Test {
 protected:
  Form1Widgets() : toolkit(testing::MakeOffscreenToolkit()), watched(*toolkit), form(watched) {
    toolkit->Show();
    main = MainWindow();
  }

  static QMainWindow* MainWindow() { return testing::FindMainWindow(); }

  QPushButton* Button(int index) {
    auto buttons = main->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons.at(index);
  }
  QScrollBar* Slider(int index) {
    auto sliders = main->findChildren<QScrollBar*>();
    std::sort(sliders.begin(), sliders.end(),
              [](QScrollBar* a, QScrollBar* b) { return a->x() < b->x(); });
    return sliders.at(index);
  }
  QMenu* Menu(int index) { return main->menuBar()->actions().at(index)->menu(); }

  // Opens a menu and chooses an item of it with the mouse, as the user does.
  void ChooseFromMenu(int menu, int item) {
    QMenuBar* bar = main->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(bar->actions().at(menu)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Menu(menu)->isVisible(); }, kWaitMilliseconds));
    QMenu* opened = Menu(menu);
    QTest::mouseClick(opened, Qt::LeftButton, {},
                      opened->actionGeometry(opened->actions().at(item)).center());
  }

  // The share of the drawing area, above the bar, that is not black.
  double DrawnShare() {
    QWidget* canvas = main->centralWidget();
    const QImage shot = canvas->grab().toImage();
    const int height = canvas->height() - Button(0)->height();
    long drawn = 0;
    for (int y = 0; y < height; y += 2) {
      for (int x = 0; x < shot.width(); x += 2)
        drawn += shot.pixelColor(x, y) != Qt::black;
    }
    return static_cast<double>(drawn) / (height / 2.0 * shot.width() / 2.0);
  }
  bool Drawn() { return DrawnShare() > 0.01; }

  std::unique_ptr<QtToolkit> toolkit;
  // The window's calls on their way to Qt, so that a test can time what happens against them.
  testing::WatchedToolkit watched;
  window::Form1 form;
  QMainWindow* main = nullptr;
};

TEST_F(Form1Widgets, TekenThenSpiraalDrawsARosetteAndStopAndContinueFollow) {
  ASSERT_FALSE(Button(0)->isEnabled());
  ChooseFromMenu(0, 0);
  EXPECT_TRUE(Button(0)->isEnabled());
  EXPECT_EQ(Button(0)->text().toStdString(), "&Stop");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Drawn(); }, kWaitMilliseconds));
  EXPECT_TRUE(form.Timer1.Enabled());

  QTest::mouseClick(Button(0), Qt::LeftButton);
  EXPECT_EQ(Button(0)->text().toStdString(), "&Continue");
  EXPECT_FALSE(form.Timer1.Enabled());
  QTest::mouseClick(Button(0), Qt::LeftButton);
  EXPECT_EQ(Button(0)->text().toStdString(), "&Stop");
  EXPECT_TRUE(form.Timer1.Enabled());
}

// Counts the repaints of a widget that reach it while a rosette is being drawn.
class RosetteRepaints : public QObject {
 public:
  explicit RosetteRepaints(const window::Form1& form) : form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && form_.Phase > 0)
      ++count;
    return false;
  }
  int count = 0;

 private:
  const window::Form1& form_;
};

// Timed against the drawing's own pumps, not against the clock: on a loaded machine the drawing
// can stand still for any length of time between two pumps, and no repaint can come meanwhile.
// What must hold is that the drawing never pumps on for more than a couple of refreshes, and a
// few pumps, without its picture reaching the screen; and that it repaints no more often than the
// display refreshes.
TEST_F(Form1Widgets, ARosetteReachesTheScreenAsItGrowsAtMostOnceARefresh) {
  // The finest rosette, whose thousands of phases span many refreshes on any machine.
  Slider(1)->triggerAction(QAbstractSlider::SliderToMaximum);
  RosetteRepaints repaints(form);
  main->centralWidget()->installEventFilter(&repaints);
  struct Pump {
    std::chrono::steady_clock::time_point at;
    int repaints;
  };
  std::vector<Pump> pumps;
  watched.beforePump = [&] {
    if (form.Phase > 0)
      pumps.push_back({std::chrono::steady_clock::now(), repaints.count});
  };
  ChooseFromMenu(0, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Timer1.Interval() == 2000; }, kWaitMilliseconds));
  watched.beforePump = nullptr;
  main->centralWidget()->removeEventFilter(&repaints);

  const double refreshMilliseconds = 1000 / main->screen()->refreshRate();
  // A repaint is due one refresh after the first change. The first pump after that finds it due
  // and posts it, and the next ones deliver it: two refreshes and a few pumps after any pump, the
  // screen has had a repaint.
  const auto due = std::chrono::duration<double, std::milli>(2 * refreshMilliseconds);
  constexpr std::size_t kDeliveringPumps = 3;
  std::size_t checked = 0, unseen = 0, late = 0;
  for (std::size_t from = 0, reached = 0; from < pumps.size(); ++from) {
    while (reached < pumps.size() && pumps[reached].at - pumps[from].at < due)
      ++reached;
    const std::size_t to = reached + kDeliveringPumps;
    if (to >= pumps.size())
      break;
    ++checked;
    if (pumps[to].repaints == pumps[from].repaints && ++unseen == 1)
      late = from;
  }
  if (checked == 0)
    GTEST_SKIP() << "the rosette was drawn within two refreshes: too quick to tell";
  EXPECT_EQ(unseen, 0u) << "from pump " << late << " of " << pumps.size()
                        << " the drawing went on for two refreshes without a repaint";
  // The drawing may have begun inside the click that chose it: its span is that of its own pumps.
  const std::chrono::duration<double, std::milli> span = pumps.back().at - pumps.front().at;
  EXPECT_LE(repaints.count, span.count() / refreshMilliseconds + 2);
}

TEST_F(Form1Widgets, TekenThenVolutrixaalDrawsAFractalSpiralEverySecond) {
  ChooseFromMenu(0, 1);
  EXPECT_EQ(form.Timer1.Interval(), 1000);
  EXPECT_EQ(form.DrawMode, window::DrawMode::Fractal);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Drawn(); }, kWaitMilliseconds));
}

TEST_F(Form1Widgets, TheSlidersSetBranchingAndResolution) {
  Slider(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(form.Resolution, 360);
  Slider(0)->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(form.Branching, 5);
  EXPECT_EQ(form.StopRequested, 1);
}

TEST_F(Form1Widgets, TheSlidersBoxHasItsTitleTextAndIcon) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; },
                                kWaitMilliseconds));
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  Menu(1)->actions().at(1)->trigger();
  EXPECT_EQ(title.toStdString(), "Spiralen");
  EXPECT_EQ(text.toStdString(),
            "Left slider = more colors/branches\n\n\rRight slider = higher resolution");
  EXPECT_EQ(icon, QMessageBox::Information);
}

struct AccessKeyCase {
  const char* name;
  Qt::Key menu, item;
  // What the command leaves: the drawing mode and the left button's caption, or a box's text, or
  // the program ended.
  window::DrawMode mode;
  const char* caption;
  const char* boxTextStart;
  bool ends;
  friend void PrintTo(const AccessKeyCase& c, std::ostream* os) { *os << c.name; }
};

class Form1WidgetsAccessKeys : public Form1Widgets,
                               public ::testing::WithParamInterface<AccessKeyCase> {};

TEST_P(Form1WidgetsAccessKeys, OpenTheMenuAndChooseTheItem) {
  const AccessKeyCase& c = GetParam();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main, kWaitMilliseconds));
  QString boxText;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxText = box->text();
      box->accept();
    }
  });
  closer.start(5);
  QTest::keyClick(static_cast<QWidget*>(nullptr), c.menu, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; },
                              kWaitMilliseconds));
  QTest::keyClick(static_cast<QWidget*>(nullptr), c.item);
  if (c.ends) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolkit->Ended(); }, kWaitMilliseconds));
    return;
  }
  if (c.boxTextStart) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxText.isEmpty(); }, kWaitMilliseconds));
    EXPECT_TRUE(boxText.startsWith(QString::fromUtf8(c.boxTextStart))) << boxText.toStdString();
  }
  EXPECT_EQ(form.DrawMode, c.mode);
  EXPECT_EQ(Button(0)->text().toStdString(), c.caption);
  EXPECT_FALSE(toolkit->Ended());
}

INSTANTIATE_TEST_SUITE_P(
    Menus, Form1WidgetsAccessKeys,
    ::testing::Values(AccessKeyCase{"Spiraal", Qt::Key_T, Qt::Key_S, window::DrawMode::Rotating,
                                    "&Stop", nullptr, false},
                      AccessKeyCase{"Volutrixaal", Qt::Key_T, Qt::Key_V, window::DrawMode::Fractal,
                                    "&Stop", nullptr, false},
                      AccessKeyCase{"End", Qt::Key_T, Qt::Key_E, window::DrawMode::Rotating,
                                    "> Menu", nullptr, true},
                      AccessKeyCase{"Moo", Qt::Key_A, Qt::Key_M, window::DrawMode::Rotating,
                                    "> Menu", "Volutrix", false},
                      AccessKeyCase{"Sliders", Qt::Key_A, Qt::Key_S, window::DrawMode::Rotating,
                                    "> Menu", "Left slider", false}),
    [](const auto& row) { return std::string(row.param.name); });

enum class Moment { AtStart, DuringARosette, DuringAFractalPicture };

struct StrayKeyCase {
  const char* name;
  Moment moment;
  Qt::Key key;
  friend void PrintTo(const StrayKeyCase& c, std::ostream* os) { *os << c.name; }
};

class Form1WidgetsStrayKey : public Form1Widgets,
                             public ::testing::WithParamInterface<StrayKeyCase> {
 protected:
  // Whether the picture of the case is under way: a rosette past its first phase, a fractal
  // picture with its first steps drawn.
  bool UnderWay() {
    switch (GetParam().moment) {
      case Moment::AtStart:
        return true;
      case Moment::DuringARosette:
        return form.Phase > 0;
      case Moment::DuringAFractalPicture:
        return form.FractalRadius > 0;
    }
    return false;
  }
};

TEST_P(Form1WidgetsStrayKey, LeavesTheProgramRunningAndThePictureGoing) {
  const StrayKeyCase& c = GetParam();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main, kWaitMilliseconds));
  if (c.moment == Moment::DuringARosette)
    ChooseFromMenu(0, 0);
  if (c.moment == Moment::DuringAFractalPicture)
    ChooseFromMenu(0, 1);
  // The offscreen platform leaves no window active once a menu has closed; a desktop gives the
  // activation back to the window, and with it the focus to the widget that last held it.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main, kWaitMilliseconds));
  const QString caption = Button(0)->text();

  // Pressed where the user's keys go, from inside the drawing's pumping once it is under way.
  bool pressed = false;
  QWidget* focused = nullptr;
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    if (pressed || !UnderWay())
      return;
    pressed = true;
    focused = QApplication::focusWidget();
    QTest::keyClick(static_cast<QWidget*>(nullptr), c.key);
  });
  presser.start(5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pressed; }, kWaitMilliseconds));
  QTest::qWait(100);

  EXPECT_EQ(focused, main->centralWidget());
  EXPECT_FALSE(toolkit->Ended());
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(Button(0)->text(), caption);
  EXPECT_EQ(form.Timer1.Enabled(), c.moment != Moment::AtStart);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Form1WidgetsStrayKey,
    ::testing::Values(
        StrayKeyCase{"SpaceAtStart", Moment::AtStart, Qt::Key_Space},
        StrayKeyCase{"EnterAtStart", Moment::AtStart, Qt::Key_Return},
        StrayKeyCase{"SpaceDuringARosette", Moment::DuringARosette, Qt::Key_Space},
        StrayKeyCase{"EnterDuringARosette", Moment::DuringARosette, Qt::Key_Return},
        StrayKeyCase{"SpaceDuringAFractalPicture", Moment::DuringAFractalPicture, Qt::Key_Space},
        StrayKeyCase{"EnterDuringAFractalPicture", Moment::DuringAFractalPicture, Qt::Key_Enter}),
    [](const auto& row) { return std::string(row.param.name); });

enum class EndBy { EndButton, EndButtonAccessKey, EndMenuItem, ClosingTheWindow };

const char* Name(EndBy by) {
  switch (by) {
    case EndBy::EndButton:
      return "EndButton";
    case EndBy::EndButtonAccessKey:
      return "EndButtonAccessKey";
    case EndBy::EndMenuItem:
      return "EndMenuItem";
    case EndBy::ClosingTheWindow:
      break;
  }
  return "ClosingTheWindow";
}
void PrintTo(EndBy by, std::ostream* os) {
  *os << Name(by);
}

class Form1WidgetsEnd : public Form1Widgets, public ::testing::WithParamInterface<EndBy> {
 protected:
  void EndNow() {
    switch (GetParam()) {
      case EndBy::EndButton:
        QTest::mouseClick(Button(1), Qt::LeftButton);
        break;
      case EndBy::EndButtonAccessKey:
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_E, Qt::AltModifier);
        break;
      case EndBy::EndMenuItem:
        Menu(0)->actions().at(2)->trigger();
        break;
      case EndBy::ClosingTheWindow:
        main->close();
        break;
    }
  }
};

TEST_P(Form1WidgetsEnd, EndsTheProgramInTheMiddleOfAPicture) {
  ChooseFromMenu(0, 0);
  bool midPicture = false;
  // Ended from inside the tick's pumping, once the rosette is under way.
  QTimer ender;
  QObject::connect(&ender, &QTimer::timeout, [&] {
    if (form.Phase > 0 && !toolkit->Ended()) {
      midPicture = true;
      EndNow();
    }
  });
  ender.start(5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return toolkit->Ended(); }, kWaitMilliseconds));
  EXPECT_TRUE(midPicture);
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(form.Timer1.Enabled());
  // The abandoned rosette never finished: its pause was never set.
  EXPECT_EQ(form.Timer1.Interval(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, Form1WidgetsEnd,
                         ::testing::Values(EndBy::EndButton, EndBy::EndButtonAccessKey,
                                           EndBy::EndMenuItem, EndBy::ClosingTheWindow),
                         [](const auto& row) { return std::string(Name(row.param)); });

}  // namespace
}  // namespace volutrix::platform
