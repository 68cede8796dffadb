// SPDX-License-Identifier: MIT
#include "window_monkey.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <utility>

namespace volutrix::testing {

namespace {

// Plays a user at a main window by sending mouse clicks, keys, slider actions and resizes from a
// single-shot timer. Each firing of Act arms the next one, then looks at what is open: a modal
// box, a popup menu, a minimised window or the bare window, in that order. Once the time is up,
// the same path first closes or restores whatever is in the way, one step for each firing, until
// End can run. Actions are counted before they are carried out, because one may run a nested event
// loop in which Act fires again.
constexpr int kTekenMenu = 0, kAboutMenu = 1;
constexpr int kEndItem = 2;
// Items a wild user may choose; End is kept for the very end.
constexpr int kTekenItemsToChoose = 2;
constexpr int kAboutItems = 2;
constexpr int kCommand1 = 0, kCommand2 = 1;

// Most actions follow each other within a few milliseconds, inside the pumping of one picture;
// now and then the user pauses long enough for a picture to finish and the next to begin.
constexpr int kLongestQuickPause = 25;
constexpr double kCalmChance = 0.01;
constexpr int kShortestCalm = 200, kLongestCalm = 1500;

constexpr double kLeaveMenuChance = 0.15;
// Both chances are drawn for each action, the second only if the first fails: 20% close the box,
// 0.8 * 0.3 = 24% resize the window, and the remaining 56% do nothing.
constexpr double kCloseBoxChance = 0.2;
constexpr double kResizeUnderBoxChance = 0.3;
constexpr double kRestoreChance = 0.3;

// Window sizes in pixels: below the minimum, ordinary, and far beyond the screen.
constexpr int kTinyHigh = 80;
// The ordinary ranges given in Resize lie between these bounds, so the size alone tells which kind
// was picked.
constexpr int kHugeLow = 2200, kHugeHigh = 3000;

// The user's choices at the window when nothing is open, by weight.
enum class Choice { TekenMenu, AboutMenu, LeftButton, Slider, Resize, Minimise, Nothing };
struct Weighted {
  Choice choice;
  int weight;
};
// The weights add up to 100 and so read as percentages, but ActOnWindow sums them itself and any
// other total works too.
constexpr std::array kChoices{
    Weighted{Choice::TekenMenu, 12},  Weighted{Choice::AboutMenu, 2},
    Weighted{Choice::LeftButton, 18}, Weighted{Choice::Slider, 35},
    Weighted{Choice::Resize, 10},     Weighted{Choice::Minimise, 3},
    Weighted{Choice::Nothing, 20},
};

constexpr std::array kSliderActions{
    QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
    QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
    QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum,
};

// The search covers nested children too, and x() is relative to each widget's own parent, so the
// order is truly left to right only among widgets with a common parent. The index must be below
// the number found.
template <class Widget>
Widget* NthFromTheLeft(QWidget& parent, int index) {
  auto found = parent.findChildren<Widget*>();
  std::sort(found.begin(), found.end(), [](Widget* a, Widget* b) { return a->x() < b->x(); });
  return found.at(index);
}

}  // namespace

// The seed also picks the ending through its remainder, so three consecutive seeds cover all
// three; seed 7 gives 1, EndMenuItem. The window and the toolkit are held by reference and must
// outlive the monkey.
WindowMonkey::WindowMonkey(QMainWindow& main, const WatchedToolkit& watched, std::uint32_t seed,
                           std::chrono::milliseconds length, std::function<void()> beforeTheEnd)
    : main_(main),
      watched_(watched),
      random_(seed),
      length_(length),
      beforeTheEnd_(std::move(beforeTheEnd)),
      ending_(static_cast<MonkeyEnding>(seed % 3)) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Act(); });
}

void WindowMonkey::Start() {
  clock_.start();
  timer_.start(0);
}

WindowMonkey::Count WindowMonkey::Total() const {
  Count total;
  for (const auto& [kind, count] : counts_) {
    total.sent += count.sent;
    total.inTick += count.inTick;
  }
  return total;
}

void WindowMonkey::Act() {
  // The timer was already armed when the ending began, so one more firing can come; it stops here
  // without arming another.
  if (ended_)
    return;
  // Armed again before acting: a box opened below runs a loop of its own, and the monkey goes on
  // acting inside it.
  timer_.start(Chance(kCalmChance) ? Uniform(kShortestCalm, kLongestCalm)
                                   : Uniform(0, kLongestQuickPause));
  const bool timeUp = clock_.elapsed() >= length_.count();
  if (QWidget* box = QApplication::activeModalWidget()) {
    ActOnBox(*box, timeUp);
  } else if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    ActOnMenu(*menu, timeUp);
  } else if (main_.isMinimized()) {
    if (timeUp || Chance(kRestoreChance)) {
      Record("restore");
      main_.showNormal();
    }
  } else if (timeUp) {
    End();
  } else {
    ActOnWindow();
  }
}

void WindowMonkey::ActOnBox(QWidget& box, bool timeUp) {
  if (timeUp || Chance(kCloseBoxChance)) {
    Record("information box closed");
    if (auto* message = qobject_cast<QMessageBox*>(&box)) {
      QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
    } else {
      box.close();
    }
  } else if (Chance(kResizeUnderBoxChance)) {
    Resize();
  }
}

void WindowMonkey::ActOnMenu(QMenu& menu, bool timeUp) {
  const bool teken = &menu == main_.menuBar()->actions().at(kTekenMenu)->menu();
  // A Teken menu still open from ordinary play when time runs out is left with Escape first. Only
  // after End has set endBegun_, and so called beforeTheEnd_, may the End item be chosen.
  if (timeUp && teken && ending_ == MonkeyEnding::EndMenuItem && endBegun_) {
    Record("end: End menu item");
    // Set before the click, since Act could otherwise fire again in an event loop run by the
    // click.
    ended_ = true;
    ChooseItem(menu, kEndItem);
  } else if (timeUp || Chance(kLeaveMenuChance)) {
    Record("menu left with Escape");
    QTest::keyClick(&menu, Qt::Key_Escape);
  } else {
    const int item = Uniform(0, (teken ? kTekenItemsToChoose : kAboutItems) - 1);
    Record(menu.actions().at(item)->text().toStdString());
    ChooseItem(menu, item);
  }
}

void WindowMonkey::ActOnWindow() {
  int total = 0;
  for (const auto& weighted : kChoices)
    total += weighted.weight;
  // A pick of 13 passes TekenMenu, leaving 13 - 12 = 1, which is below AboutMenu's weight of 2 and
  // selects it.
  int pick = Uniform(0, total - 1);
  Choice choice = Choice::Nothing;
  for (const auto& weighted : kChoices) {
    if (pick < weighted.weight) {
      choice = weighted.choice;
      break;
    }
    pick -= weighted.weight;
  }
  switch (choice) {
    case Choice::TekenMenu:
      Record("Teken menu opened");
      OpenMenu(kTekenMenu);
      break;
    case Choice::AboutMenu:
      Record("About menu opened");
      OpenMenu(kAboutMenu);
      break;
    case Choice::LeftButton:
      Record("left button clicked");
      QTest::mouseClick(NthFromTheLeft<QPushButton>(main_, kCommand1), Qt::LeftButton);
      break;
    case Choice::Slider:
      MoveSlider();
      break;
    case Choice::Resize:
      Resize();
      break;
    case Choice::Minimise:
      Record("minimise");
      main_.showMinimized();
      break;
    case Choice::Nothing:
      break;
  }
}

void WindowMonkey::End() {
  // With EndMenuItem this method runs again if the menu is gone by the next action, yet the
  // callback must run once. The flag is set first so that a nested call skips it too.
  if (!endBegun_) {
    endBegun_ = true;
    beforeTheEnd_();
  }
  switch (ending_) {
    case MonkeyEnding::EndButton:
      Record("end: End button");
      ended_ = true;
      QTest::mouseClick(NthFromTheLeft<QPushButton>(main_, kCommand2), Qt::LeftButton);
      break;
    case MonkeyEnding::EndMenuItem:
      // The item is chosen from the open menu at the next action.
      OpenMenu(kTekenMenu);
      break;
    case MonkeyEnding::ClosingTheWindow:
      Record("end: window closed");
      ended_ = true;
      main_.close();
      break;
  }
}

void WindowMonkey::OpenMenu(int menu) {
  QMenuBar* bar = main_.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(menu)).center());
}

void WindowMonkey::ChooseItem(QMenu& menu, int item) {
  QTest::mouseClick(&menu, Qt::LeftButton, {},
                    menu.actionGeometry(menu.actions().at(item)).center());
}

void WindowMonkey::MoveSlider() {
  const int index = Uniform(0, 1);
  Record(index == 0 ? "left slider moved" : "right slider moved");
  const auto action = kSliderActions.at(
      static_cast<std::size_t>(Uniform(0, static_cast<int>(kSliderActions.size()) - 1)));
  NthFromTheLeft<QScrollBar>(main_, index)->triggerAction(action);
}

void WindowMonkey::Resize() {
  const int width = PickSize(300, 1400);
  const int height = PickSize(200, 1000);
  // Width and height are picked independently, and tiny is tested first: 50 by 2500 counts as
  // below the minimum.
  Record(width < kTinyHigh || height < kTinyHigh   ? "resize below the minimum"
         : width >= kHugeLow || height >= kHugeLow ? "resize very large"
                                                   : "resize");
  main_.resize(width, height);
}

int WindowMonkey::PickSize(int ordinaryLow, int ordinaryHigh) {
  switch (Uniform(0, 2)) {
    case 0:
      return Uniform(1, kTinyHigh - 1);
    case 1:
      return Uniform(ordinaryLow, ordinaryHigh);
    default:
      return Uniform(kHugeLow, kHugeHigh);
  }
}

// Both ends are included, and low must not exceed high.
int WindowMonkey::Uniform(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random_);
}

bool WindowMonkey::Chance(double probability) {
  return std::bernoulli_distribution(probability)(random_);
}

void WindowMonkey::Record(const std::string& kind) {
  auto& count = counts_[kind];
  ++count.sent;
  // Tells whether a tick is running at this moment, so callers must record before they act.
  if (watched_.InTick())
    ++count.inTick;
}

}  // namespace volutrix::testing
