// SPDX-License-Identifier: MIT
#include "volutrix/platform/window/qt_toolkit.h"
#include "canvas_widget.h"
#include "support/allocation_counter.h"
#include "support/offscreen_qt.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "volutrix/window/form1.h"

namespace volutrix::platform {
namespace {

constexpr int kWaitMilliseconds = 10000;
// 96 dots per inch on the offscreen platform.
constexpr double kTwipsPerPixel = 15;

// A fresh toolkit on a screen of `scale` device pixels to the logical pixel.
std::unique_ptr<QtToolkit> MakeScaledToolkit(const std::string& scale) {
  ::setenv("QT_SCALE_FACTOR", scale.c_str(), 1);
  auto toolkit = testing::MakeOffscreenToolkit();
  ::unsetenv("QT_SCALE_FACTOR");
  return toolkit;
}

// Shows a bare window with a client area of 3000 by 3000 twips, once it is on the screen.
window::Window& ShowBareWindow(QtToolkit& toolkit) {
  window::Window& window = toolkit.CreateWindow({"t", {0, 0, 0}, 0, 0, 3000, 3000}, {}, {});
  toolkit.Show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(testing::FindMainWindow(), kWaitMilliseconds));
  return window;
}

// Every test gets a fresh application on Qt's offscreen platform, so nothing needs a display.
class QtToolkitTest : public ::testing::Test {
 protected:
  QtToolkitTest() : toolkit(testing::MakeOffscreenToolkit()) {}

  static QMainWindow* MainWindow() { return testing::FindMainWindow(); }

  static QPushButton* ButtonCaptioned(const QString& caption) {
    for (auto* button : MainWindow()->findChildren<QPushButton*>()) {
      if (button->text() == caption)
        return button;
    }
    return nullptr;
  }

  static std::vector<QScrollBar*> Sliders() {
    auto found = MainWindow()->centralWidget()->findChildren<QScrollBar*>();
    std::vector<QScrollBar*> sliders(found.begin(), found.end());
    std::sort(sliders.begin(), sliders.end(),
              [](QScrollBar* a, QScrollBar* b) { return a->x() < b->x(); });
    return sliders;
  }

  void ShowForm() {
    toolkit->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWindow(), kWaitMilliseconds));
  }

  std::unique_ptr<QtToolkit> toolkit;
};

class Form1OnQt : public QtToolkitTest {
 protected:
  Form1OnQt() : form(*toolkit) {}
  window::Form1 form;
};

TEST_F(Form1OnQt, OpensWithItsCaptionAndMenus) {
  ShowForm();
  QMainWindow* main = MainWindow();
  EXPECT_EQ(main->windowTitle().toStdString(), "Spiralen - draaiend en fractaal");
  std::vector<std::string> captions;
  for (QAction* menu : main->menuBar()->actions()) {
    captions.push_back(menu->text().toStdString());
    for (QAction* item : menu->menu()->actions())
      captions.push_back(item->text().toStdString());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"&Teken ...", "&Spiraal", "&Volutrixaal", "&End",
                                                "&About ...", "... &Moo", "... &Sliders"}));
}

TEST_F(Form1OnQt, TheBarReadsFromTheLeftInTwips) {
  ShowForm();
  QPushButton* menu = ButtonCaptioned("> Menu");
  QPushButton* end = ButtonCaptioned("&End");
  ASSERT_TRUE(menu && end);
  const auto sliders = Sliders();
  ASSERT_EQ(sliders.size(), 2u);

  EXPECT_FALSE(menu->isEnabled());
  EXPECT_TRUE(end->isEnabled());
  EXPECT_EQ(form.Command1.Left(), 0);
  EXPECT_EQ(form.HScroll1.Left(), 972);
  EXPECT_EQ(form.HScroll2.Left(), 2184);
  EXPECT_EQ(form.Command2.Left(), 3396);
  // The widgets sit on the nearest whole pixels of those places.
  EXPECT_NEAR(menu->x() * kTwipsPerPixel, 0, kTwipsPerPixel / 2);
  EXPECT_NEAR(sliders[0]->x() * kTwipsPerPixel, 972, kTwipsPerPixel / 2);
  EXPECT_NEAR(sliders[1]->x() * kTwipsPerPixel, 2184, kTwipsPerPixel / 2);
  EXPECT_NEAR(end->x() * kTwipsPerPixel, 3396, kTwipsPerPixel / 2);
  EXPECT_EQ(sliders[0]->minimum(), 1);
  EXPECT_EQ(sliders[0]->maximum(), 5);
  EXPECT_EQ(sliders[0]->value(), 1);
  EXPECT_EQ(sliders[1]->minimum(), 1);
  EXPECT_EQ(sliders[1]->maximum(), 12);
  EXPECT_EQ(sliders[1]->value(), 3);
  // The bar is as tall as the buttons and docked at the bottom of the client area.
  QWidget* bar = menu->parentWidget();
  EXPECT_NEAR(bar->height() * kTwipsPerPixel, 372, kTwipsPerPixel / 2);
  EXPECT_EQ(bar->y() + bar->height(), MainWindow()->centralWidget()->height());
  EXPECT_EQ(bar->width(), MainWindow()->centralWidget()->width());
}

TEST_F(Form1OnQt, OpensAtItsDesignSizeWithTheCentreAboveTheBar) {
  ShowForm();
  EXPECT_NEAR(form.Form.ClientWidth(), 5895, kTwipsPerPixel);
  EXPECT_NEAR(form.Form.ClientHeight(), 5340, kTwipsPerPixel);
  EXPECT_EQ(form.CentreX, form.Form.ClientWidth() / 2);
  EXPECT_EQ(form.CentreY, (form.Form.ClientHeight() - 372) / 2);
  EXPECT_NEAR(MainWindow()->x() * kTwipsPerPixel, 3975, kTwipsPerPixel);
  EXPECT_NEAR(MainWindow()->y() * kTwipsPerPixel, 2550, kTwipsPerPixel);
}

TEST_F(Form1OnQt, TheClientAreaIsBlack) {
  ShowForm();
  QWidget* canvas = MainWindow()->centralWidget();
  const QImage shot = canvas->grab().toImage();
  const int drawingHeight = canvas->height() - ButtonCaptioned("> Menu")->height();
  for (const QPoint at : {QPoint(0, 0), QPoint(canvas->width() / 2, drawingHeight / 2),
                          QPoint(canvas->width() - 1, drawingHeight - 1)}) {
    EXPECT_EQ(shot.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
  }
}

TEST_F(Form1OnQt, ATooSmallWindowSnapsBackToTheMinimumSize) {
  ShowForm();
  MainWindow()->resize(60, 40);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return form.Form.OuterWidth() >= 4368 && form.Form.OuterHeight() >= 2500; },
      kWaitMilliseconds));
  // No more than one pixel above each minimum.
  EXPECT_LT(form.Form.OuterWidth(), 4368 + kTwipsPerPixel);
  EXPECT_LT(form.Form.OuterHeight(), 2500 + kTwipsPerPixel);
  EXPECT_EQ(form.CentreX, form.Form.ClientWidth() / 2);
}

// A restored window is laid out again by its resize, though on X11 its size never changed; and
// the picture it kept comes back with it.
TEST_F(QtToolkitTest, MinimisingAndRestoringRaiseOneResizeEachAndKeepThePicture) {
  int resizes = 0;
  double widthAtResize = -1;
  window::Window* window = nullptr;
  window = &toolkit->CreateWindow({"t", {0, 0, 0}, 0, 0, 6000, 4000}, {}, [&] {
    ++resizes;
    widthAtResize = window->ClientWidth();
  });
  ShowForm();
  window->Line(1500, 1500, 4500, 1500, {255, 255, 0});
  QMainWindow* main = MainWindow();
  const int shown = resizes;

  main->showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->Minimised(); }, kWaitMilliseconds));
  QTest::qWait(50);  // whatever the platform raises on minimising has come by now
  EXPECT_EQ(resizes, shown + 1);
  EXPECT_EQ(widthAtResize, 0);

  main->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Minimised(); }, kWaitMilliseconds));
  QTest::qWait(50);
  EXPECT_EQ(resizes, shown + 2);
  EXPECT_NEAR(widthAtResize, 6000, kTwipsPerPixel);
  const QImage shot = main->centralWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(200, 100), QColor(255, 255, 0));
}

// How the user changes a slider's value, with the mouse or a key, on the real slider.
enum class SliderUse { DragToTheEnd, DragAndBack, ArrowClick, TrackClick, KeyPress };

struct SliderCase {
  const char* name;
  SliderUse use;
  int changes;
  friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }
};

class QtSliderChange : public QtToolkitTest, public ::testing::WithParamInterface<SliderCase> {
 protected:
  static QRect Part(QScrollBar* slider, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, slider);
  }
  static void Mouse(QScrollBar* slider, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(slider->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(slider, &event);
  }
  // Drags the thumb from its middle by `distance` pixels in small moves, then back by `back`.
  static void Drag(QScrollBar* slider, int distance, int back) {
    QPoint at = Part(slider, QStyle::SC_ScrollBarSlider).center();
    Mouse(slider, QEvent::MouseButtonPress, at);
    constexpr int kMove = 3;
    for (int moved = 0; moved < distance; moved += kMove) {
      at.rx() += kMove;
      Mouse(slider, QEvent::MouseMove, at);
    }
    for (int moved = 0; moved < back; moved += kMove) {
      at.rx() -= kMove;
      Mouse(slider, QEvent::MouseMove, at);
    }
    Mouse(slider, QEvent::MouseButtonRelease, at);
  }
};

TEST_P(QtSliderChange, RaisesOneChangeForEachChangeTheUserMakes) {
  const SliderCase& c = GetParam();
  toolkit->CreateWindow({"t", {0, 0, 0}, 0, 0, 6000, 3000}, {}, {});
  int changes = 0;
  window::Slider& slider = toolkit->AddSlider({0, 0, 4500, 372}, 1, 12, 3, [&] { ++changes; });
  ShowForm();
  auto* real = MainWindow()->findChild<QScrollBar*>();
  ASSERT_NE(real, nullptr);
  const int width = real->width();
  switch (c.use) {
    case SliderUse::DragToTheEnd:
      Drag(real, width, 0);
      break;
    case SliderUse::DragAndBack:
      Drag(real, width / 3, width / 3);
      break;
    case SliderUse::ArrowClick:
      QTest::mouseClick(real, Qt::LeftButton, {}, Part(real, QStyle::SC_ScrollBarAddLine).center());
      break;
    case SliderUse::TrackClick:
      QTest::mouseClick(real, Qt::LeftButton, {}, Part(real, QStyle::SC_ScrollBarAddPage).center());
      break;
    case SliderUse::KeyPress:
      QTest::keyClick(real, Qt::Key_Right);
      break;
  }
  QTest::qWait(20);  // whatever the slider raises late has come by now
  EXPECT_EQ(changes, c.changes);
  EXPECT_EQ(slider.Value() != 3, c.changes > 0);
}

INSTANTIATE_TEST_SUITE_P(Uses, QtSliderChange,
                         ::testing::Values(SliderCase{"DragToTheEnd", SliderUse::DragToTheEnd, 1},
                                           SliderCase{"DragAndBack", SliderUse::DragAndBack, 0},
                                           SliderCase{"ArrowClick", SliderUse::ArrowClick, 1},
                                           SliderCase{"TrackClick", SliderUse::TrackClick, 1},
                                           SliderCase{"KeyPress", SliderUse::KeyPress, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// Counts the repaints that reach a widget.
class Repaints : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
  int count = 0;
};

// What reaches the screen is the window as the platform holds it, not a fresh rendering of it:
// every pixel of a line must lie inside the rectangle that was repainted, its ends included, also
// where a logical pixel is a fraction of device pixels wide and Qt rounds the rectangle its own
// way.
class QtScreenLines : public ::testing::TestWithParam<const char*> {};

TEST_P(QtScreenLines, EveryPixelOfALineReachesTheScreen) {
  auto toolkit = MakeScaledToolkit(GetParam());
  Repaints repaints;
  window::Window& window = toolkit->CreateWindow({"t", {0, 0, 0}, 0, 0, 3000, 3000}, {}, {});
  // A menu bar above puts the drawing area at a fraction of a device pixel from the window's top.
  toolkit->AddMenu("&Teken ...", {});
  QMainWindow* main = testing::FindMainWindow();
  QWidget* canvas = main->centralWidget();
  canvas->installEventFilter(&repaints);
  toolkit->Show();
  // Once the first whole repaint is over, only the lines' own rectangles are repainted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return repaints.count > 0; }, kWaitMilliseconds));
  // Dots and short lines whose ends fall at every eighth of a logical pixel across and down, each
  // brought to the screen on its own before the next: a rectangle around many lines would hide a
  // lost edge. 15 twips to the logical pixel.
  constexpr int kEighths = 8;
  constexpr double kEighth = 15.0 / kEighths;
  for (int across = 0; across < kEighths; ++across) {
    for (int down = 0; down < kEighths; ++down) {
      const double x = 150 + (2 * kEighths + 1) * kEighth * across;
      const double y = 150 + (2 * kEighths + 1) * kEighth * down;
      const auto shade = static_cast<std::uint8_t>(255 - 4 * (across * kEighths + down));
      const int before = repaints.count;
      window.Line(x, y, x, y, {shade, 255, 0});
      window.Line(x, y + 450, x + kEighth * (down + 2), y + 450 + kEighth * (across + 3),
                  {0, shade, 255});
      ASSERT_TRUE(QTest::qWaitFor([&] { return repaints.count > before; }, kWaitMilliseconds));
    }
  }
  const QImage kept =
      dynamic_cast<CanvasWidget*>(canvas)->Picture().convertToFormat(QImage::Format_RGB32);
  const QPoint offset =
      (QPointF(canvas->mapTo(main, QPoint(0, 0))) * kept.devicePixelRatio()).toPoint();
  int missing = 0;
  auto shown = [&] {
    const QImage screen =
        main->screen()->grabWindow(main->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    missing = 0;
    for (int y = 0; y < kept.height(); ++y) {
      for (int x = 0; x < kept.width(); ++x) {
        const QPoint at = offset + QPoint(x, y);
        missing += kept.pixel(x, y) != qRgb(0, 0, 0) &&
                   (!screen.rect().contains(at) || screen.pixel(at) != kept.pixel(x, y));
      }
    }
    return missing == 0;
  };
  EXPECT_TRUE(QTest::qWaitFor(shown, kWaitMilliseconds))
      << missing << " painted pixels never reached the screen";
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, QtScreenLines, ::testing::Values("1", "1.25", "1.5"),
                         [](const auto& row) {
                           std::string name = std::string("Scale") + row.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST_F(QtToolkitTest, TheTickIsNeverReenteredWhileItsHandlerPumps) {
  toolkit->CreateWindow({"t", {0, 0, 0}, 0, 0, 3000, 3000}, {}, {});
  int depth = 0, deepest = 0, ticks = 0;
  window::Timer* timer = nullptr;
  timer = &toolkit->CreateTimer(1, [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    // Both give the Qt timer a new identity, which Qt's own guard does not cover.
    timer->SetInterval(1);
    timer->SetEnabled(true);
    QElapsedTimer pumping;
    pumping.start();
    while (pumping.elapsed() < 20)
      toolkit->PumpEvents();
    --depth;
  });
  toolkit->Show();
  timer->SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kWaitMilliseconds));
  EXPECT_EQ(deepest, 1);
}

TEST_F(QtToolkitTest, EndingInsideAPumpingTickAbandonsTheDrawing) {
  toolkit->CreateWindow({"t", {0, 0, 0}, 0, 0, 3000, 3000}, {}, {});
  int pumpsAfterEnd = 0;
  bool reachedEndOfTick = false;
  window::Timer* timer = nullptr;
  timer = &toolkit->CreateTimer(1, [&] {
    toolkit->EndProgram();
    toolkit->PumpEvents();
    ++pumpsAfterEnd;
    reachedEndOfTick = true;
  });
  toolkit->Show();
  timer->SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return toolkit->Ended(); }, kWaitMilliseconds));
  QTest::qWait(20);
  EXPECT_EQ(pumpsAfterEnd, 0);
  EXPECT_FALSE(reachedEndOfTick);
  EXPECT_FALSE(MainWindow()->isVisible());
}

class QtToolkitScale : public ::testing::TestWithParam<const char*> {};

TEST_P(QtToolkitScale, TheBarsControlsTouchAndNeverOverlap) {
  auto toolkit = MakeScaledToolkit(GetParam());
  window::Form1 form(*toolkit);
  toolkit->Show();
  QMainWindow* main = testing::FindMainWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main, kWaitMilliseconds));
  QWidget* bar = main->findChild<QPushButton*>()->parentWidget();
  std::vector<QWidget*> controls;
  for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    controls.push_back(control);
  std::sort(controls.begin(), controls.end(),
            [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  ASSERT_EQ(controls.size(), 4u);
  EXPECT_EQ(controls.front()->x(), 0);
  for (std::size_t i = 1; i < controls.size(); ++i) {
    EXPECT_EQ(controls[i - 1]->geometry().right() + 1, controls[i]->x()) << "control " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, QtToolkitScale, ::testing::Values("1", "1.25", "1.5", "2"),
                         [](const auto& row) {
                           std::string name = std::string("Scale") + row.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// What the canvas keeps, pixel for pixel: points and lines in known colours, drawn through the
// layer into the kept image, at one and at two device pixels to the logical pixel.
class QtCanvasPixels : public ::testing::TestWithParam<int> {};

TEST_P(QtCanvasPixels, LinesGoFromTheCurrentPositionAndLeaveEveryOtherPixelAlone) {
  const int scale = GetParam();
  auto toolkit = MakeScaledToolkit(std::to_string(scale));
  window::Window& window = ShowBareWindow(*toolkit);
  QMainWindow* main = testing::FindMainWindow();

  // 15 twips to the logical pixel. The point starts the chain of lines at (10, 10).
  window.PlotPoint(150, 150);
  window.LineTo(750, 150, {255, 0, 0});              // to (50, 10)
  window.LineTo(750, 750, {0, 255, 0});              // to (50, 50)
  window.Line(150, 900, 750, 1500, {0, 0, 255});     // (10, 60) to (50, 100), aside
  window.LineTo(150, 750, {255, 255, 0});            // from (50, 50), not from (50, 100)
  window.Line(1500, 450, 1500, 450, {255, 0, 255});  // a line of one point, at (100, 30)

  // The same by hand, in device pixels, later lines over earlier ones.
  const QSize area(main->centralWidget()->width() * scale, 150 * scale);
  QImage expected(area, QImage::Format_RGB32);
  expected.fill(Qt::black);
  auto line = [&](QPoint from, QPoint step, int pixels, QColor colour) {
    for (int i = 0; i <= pixels; ++i)
      expected.setPixelColor(from * scale + step * i, colour);
  };
  line({10, 10}, {1, 0}, 40 * scale, QColor(255, 0, 0));
  line({50, 10}, {0, 1}, 40 * scale, QColor(0, 255, 0));
  line({10, 60}, {1, 1}, 40 * scale, QColor(0, 0, 255));
  line({50, 50}, {-1, 0}, 40 * scale, QColor(255, 255, 0));
  line({100, 30}, {0, 0}, 0, QColor(255, 0, 255));

  const QImage kept = main->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GE(kept.height(), area.height());
  int wrong = 0;
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      if (kept.pixel(x, y) != expected.pixel(x, y) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << kept.pixel(x, y)
                      << ", not " << expected.pixel(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, QtCanvasPixels, ::testing::Values(1, 2),
                         [](const auto& row) { return "Scale" + std::to_string(row.param); });

// A drawing makes hundreds of thousands of lines a picture: none of them, and no pump that finds
// nothing to do, may allocate.
TEST_F(QtToolkitTest, LinesPointsAndAnIdlePumpAllocateNothing) {
  ASSERT_GT(testing::AllocationCount(), 0) << "the allocation counter is not linked in";
  window::Window& window = toolkit->CreateWindow({"t", {0, 0, 0}, 0, 0, 6000, 4000}, {}, {});
  ShowForm();
  // The first line starts the repaint timer, which stays due while the loop draws.
  window.PlotPoint(1000, 1000);
  std::int64_t before = testing::AllocationCount();
  for (int i = 0; i < 1000; ++i) {
    const auto shade = static_cast<std::uint8_t>(i);
    window.PlotPoint(1000 + i, 1000);
    window.LineTo(2000, 1000 + 2 * i, {shade, 0, 255});
    window.Line(3000, 500 + i, 500 + i, 3000, {0, shade, 128});
  }
  EXPECT_EQ(testing::AllocationCount() - before, 0) << "while drawing";

  // Once what was drawn has reached the screen, a pump has nothing to do.
  QTest::qWait(200);
  before = testing::AllocationCount();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // so that each pump asks the system
    toolkit->PumpEvents();
  }
  EXPECT_EQ(testing::AllocationCount() - before, 0) << "while pumping";
}

// On a screen of twice the density the kept image has twice the pixels, and a line is still one
// device pixel wide.
TEST(QtToolkitDensity, LinesStayOneDevicePixelWideOnADenseScreen) {
  auto toolkit = MakeScaledToolkit("2");
  window::Window& window = ShowBareWindow(*toolkit);
  QMainWindow* main = testing::FindMainWindow();
  window.Line(0, 1500, 3000, 1500, {255, 0, 0});
  window.Line(1500, 0, 1500, 3000, {0, 255, 0});
  QWidget* canvas = main->centralWidget();
  const QImage shot = canvas->grab().toImage();
  ASSERT_EQ(shot.width(), 2 * canvas->width());

  auto countIn = [&](bool column, int at, QColor colour) {
    int count = 0;
    const int length = column ? shot.height() : shot.width();
    for (int i = 0; i < length; ++i) {
      count += shot.pixelColor(column ? at : i, column ? i : at) == colour;
    }
    return count;
  };
  // Across the red line, a column through its middle meets it once; likewise a row the green one.
  EXPECT_EQ(countIn(true, shot.width() / 4, QColor(255, 0, 0)), 1);
  EXPECT_EQ(countIn(false, shot.height() / 4, QColor(0, 255, 0)), 1);
}

}  // namespace
}  // namespace volutrix::platform
