// SPDX-License-Identifier: MIT
#include "canvas_widget.h"
#include "full_disk.h"
#include "support/offscreen_qt.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "volutrix/platform/window/qt_toolkit.h"

namespace volutrix::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMilliseconds = 10000;
constexpr int kStepMilliseconds = 150;
constexpr int kWatchdogMilliseconds = 8000;
const QString kSaveEntry = QString::fromUtf8("Save picture as\u2026");
const QString kCopyEntry = QStringLiteral("Copy picture");

// Sets an environment variable for the length of a test, and puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A home of its own, with or without a pictures folder, and a window of 400x300 logical pixels
// whose bar takes its bottom 25; on a screen of `scale` device pixels to the logical pixel.
class PictureMenuTest : public ::testing::Test {
 protected:
  explicit PictureMenuTest(const std::string& scale = "1", bool picturesFolder = true)
      : home_(MakeHome(picturesFolder)),
        homeVariable_("HOME", home_.string()),
        configVariable_("XDG_CONFIG_HOME", (home_ / "config").string()),
        scaleVariable_("QT_SCALE_FACTOR", scale),
        toolkit(testing::MakeOffscreenToolkit()),
        window(toolkit->CreateWindow({"t", {0, 0, 0}, 0, 0, 6000, 4500}, {}, {})) {}
  ~PictureMenuTest() override {
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  static fs::path MakeHome(bool picturesFolder) {
    std::string pattern = ::testing::TempDir() + "picture-menu-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
      throw std::runtime_error("cannot make a home in " + ::testing::TempDir());
    fs::path home = made;
    fs::create_directories(home / "config");
    if (picturesFolder)
      fs::create_directories(home / "Pictures");
    return home;
  }

  void Show() {
    // A menu or dialog that ran a loop of its own would hold the test where it opened: closed
    // after a while, it lets the test go on and fail.
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
      if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    });
    watchdog_.start(kWatchdogMilliseconds);
    toolkit->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main(), kWaitMilliseconds));
  }

  static QMainWindow* Main() { return testing::FindMainWindow(); }
  static CanvasWidget* Canvas() { return dynamic_cast<CanvasWidget*>(Main()->centralWidget()); }
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  template <class Shown>
  static Shown* Visible() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<Shown*>(widget); found && found->isVisible())
        return found;
    }
    return nullptr;
  }

  // A right click on the canvas at `at`, through the window as the platform delivers it.
  static void RightClick(QPoint at) {
    QWindow* shown = Main()->windowHandle();
    const QPoint inWindow = Canvas()->mapTo(Main(), at);
    QTest::mousePress(shown, Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(shown, Qt::RightButton, {}, inWindow);
  }
  static void Choose(const QString& entry) {
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      if (action->text() == entry) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
      }
    }
    FAIL() << "no entry " << entry.toStdString();
  }

  // The save dialog, as the user opens it from the drawing's menu; null when it did not open.
  static QFileDialog* OpenSaveDialog() {
    RightClick({100, 80});
    Choose(kSaveEntry);
    return Visible<QFileDialog>();
  }
  // As the user goes to the file's folder and gives its name. Set whole, not typed key by key: a
  // typed "taken.png/picture.png" passes through "taken.png", which the dialog selects in its list
  // of the folder; on a loaded machine that list can come in late, its selection then replaces the
  // name, and the dialog asks in a loop of its own whether to replace the file.
  static void Name(QFileDialog* dialog, const QString& folder, const QString& name) {
    dialog->setDirectory(folder);
    auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(typed, nullptr);
    typed->setText(name);
  }
  static std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // As the dialog's Save button does.
  static void Accept(QDialog* dialog) { dialog->accept(); }

  // Lines in every corner of the drawing area, and one down into the bar's strip.
  void DrawAFewLines() {
    window.Line(0, 0, 5985, 4110, {255, 0, 0});
    window.Line(5985, 0, 0, 4110, {0, 255, 0});
    window.Line(3000, 300, 3000, 4485, {255, 255, 0});
  }

  // The drawing area as the screen shows it, at its device pixels.
  static QImage ShownDrawing() {
    return Canvas()->grab(Canvas()->DrawingArea()).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Runs `steps` one after another, kStepMilliseconds apart, from inside a picture in progress: a
  // tick of the window's timer that draws line after line and pumps events after each, as the
  // program's drawings do. Each step arrives in a pump, as the user's input does.
  void PlayWhileDrawing(std::vector<std::function<void()>> steps) {
    bool finished = false;
    window::Timer* timer = nullptr;
    timer = &toolkit->CreateTimer(1, [&] {
      timer->SetEnabled(false);
      QTimer player;
      std::size_t next = 0;
      QObject::connect(&player, &QTimer::timeout, [&] {
        if (next < steps.size())
          steps[next++]();
        else
          finished = true;
      });
      player.start(kStepMilliseconds);
      for (int i = 0; !finished; ++i) {
        const auto shade = static_cast<std::uint8_t>(i);
        window.Line(i % 6000, 0, 6000 - i % 6000, 4000, {shade, 128, 255});
        ++lines;
        toolkit->PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    timer->SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, kWaitMilliseconds));
  }

  fs::path home_;
  ScopedVariable homeVariable_;
  ScopedVariable configVariable_;
  ScopedVariable scaleVariable_;
  std::unique_ptr<QtToolkit> toolkit;
  window::Window& window;
  QTimer watchdog_;
  int lines = 0;
};

enum class Opening { RightClickOnTheDrawing, MenuKey, RightClickOnTheBar };

struct OpeningCase {
  const char* name;
  Opening opening;
  bool opens;
  friend void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }
};

class PictureMenuOpening : public PictureMenuTest,
                           public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(PictureMenuOpening, OpensOverTheDrawingWithItsTwoEntries) {
  Show();
  switch (GetParam().opening) {
    case Opening::RightClickOnTheDrawing:
      RightClick({100, 80});
      break;
    case Opening::MenuKey:
      QTest::keyClick(Main()->windowHandle(), Qt::Key_Menu);
      break;
    case Opening::RightClickOnTheBar:
      RightClick({100, Canvas()->height() - 10});
      break;
  }
  QMenu* menu = OpenMenu();
  ASSERT_EQ(menu != nullptr, GetParam().opens);
  if (menu == nullptr)
    return;
  std::vector<std::string> entries;
  for (QAction* action : menu->actions()) {
    entries.push_back(action->text().toStdString());
    EXPECT_TRUE(action->isEnabled()) << entries.back();
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"Save picture as\u2026", "Copy picture"}));
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_EQ(OpenMenu(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PictureMenuOpening,
    ::testing::Values(OpeningCase{"RightClickOnTheDrawing", Opening::RightClickOnTheDrawing, true},
                      OpeningCase{"MenuKey", Opening::MenuKey, true},
                      OpeningCase{"RightClickOnTheBar", Opening::RightClickOnTheBar, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Saved with the dialog's own folder and name, at one and at two device pixels to the logical one.
class PictureMenuSave : public PictureMenuTest, public ::testing::WithParamInterface<int> {
 protected:
  PictureMenuSave() : PictureMenuTest(std::to_string(GetParam())) {}
};

TEST_P(PictureMenuSave, WritesTheDrawingAreaAsItIsKeptToAPngInThePicturesFolder) {
  const int scale = GetParam();
  Show();
  DrawAFewLines();
  auto* dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(),
            QDir(QString::fromStdString((home_ / "Pictures").string())).absolutePath());
  const QString file = dialog->selectedFiles().value(0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^volutrix-\\d{8}-\\d{6}\\.png$"))
                  .match(QFileInfo(file).fileName())
                  .hasMatch())
      << file.toStdString();
  Accept(dialog);

  QImage saved;
  ASSERT_TRUE(saved.load(file, "png")) << file.toStdString();
  const QRect area = Canvas()->DrawingArea();
  EXPECT_EQ(area.height(), Canvas()->height() - 25);
  EXPECT_EQ(saved.size(), area.size() * scale);
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), ShownDrawing());
  EXPECT_EQ(Visible<QMessageBox>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, PictureMenuSave, ::testing::Values(1, 2),
                         [](const auto& row) { return "Scale" + std::to_string(row.param); });

class PictureMenuWithoutPicturesFolder : public PictureMenuTest {
 protected:
  PictureMenuWithoutPicturesFolder() : PictureMenuTest("1", false) {}
};

TEST_F(PictureMenuWithoutPicturesFolder, TheDialogStartsAtHome) {
  Show();
  auto* dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(),
            QDir(QString::fromStdString(home_.string())).absolutePath());
  dialog->reject();
}

TEST_F(PictureMenuTest, CopyPutsTheDrawingAreaOnTheClipboard) {
  Show();
  DrawAFewLines();
  QTest::keyClick(Main()->windowHandle(), Qt::Key_Menu);
  Choose(kCopyEntry);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), ShownDrawing());
}

// The menu and the dialog leave the drawing to go on, and what is saved is the picture as it
// stood when the user chose to save it, as far as it had got.
TEST_F(PictureMenuTest, APictureInProgressGoesOnWhileTheMenuAndTheDialogAreOpen) {
  Show();
  const QString file = QString::fromStdString((home_ / "in-progress.png").string());
  QImage atOpening, atChoosing;
  int linesAtOpening = 0, linesAtChoosing = 0;
  PlayWhileDrawing({
      [&] {
        RightClick({100, 80});
        atOpening = Canvas()->Picture();
        linesAtOpening = lines;
      },
      [&] {
        EXPECT_NE(OpenMenu(), nullptr);
        EXPECT_GT(lines, linesAtOpening);
        EXPECT_NE(Canvas()->Picture(), atOpening);
        Choose(kSaveEntry);
        atChoosing = Canvas()->Picture();
        linesAtChoosing = lines;
      },
      [&] {
        auto* dialog = Visible<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_GT(lines, linesAtChoosing);
        Name(dialog, QFileInfo(file).absolutePath(), QFileInfo(file).fileName());
        Accept(dialog);
      },
  });
  QImage saved;
  ASSERT_TRUE(saved.load(file, "png"));
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            atChoosing.convertToFormat(QImage::Format_RGB32));
  EXPECT_NE(Canvas()->Picture(), atChoosing);
}

// Folders that nobody may write into, the superuser included: one taken away while the dialog
// is open (an unplugged stick, say), and a name whose folder is a file.
struct UnwritableCase {
  const char* name;
  const char* folder;  // under the home
  const char* typed;   // the name typed in the dialog
  bool takenAway;
  friend void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }
};

class PictureMenuUnwritable : public PictureMenuTest,
                              public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(PictureMenuUnwritable, IsToldInAMessageAndThePictureGoesOn) {
  const UnwritableCase& c = GetParam();
  Show();
  fs::create_directories(home_ / c.folder);
  std::ofstream(home_ / "taken.png") << "someone's picture";
  const QString folder = QString::fromStdString((home_ / c.folder).string());
  const QString file = QDir::cleanPath(folder + "/" + c.typed);
  int linesAtTelling = 0;
  PlayWhileDrawing({
      [&] {
        RightClick({100, 80});
        Choose(kSaveEntry);
      },
      [&] {
        auto* dialog = Visible<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        Name(dialog, folder, c.typed);
        if (c.takenAway)
          fs::remove_all(home_ / c.folder);
        Accept(dialog);
        linesAtTelling = lines;
      },
      [&] {
        auto* box = Visible<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().contains(file)) << box->text().toStdString();
        EXPECT_GT(lines, linesAtTelling);
        box->accept();
      },
  });
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(Visible<QMessageBox>(), nullptr);
  EXPECT_EQ(ReadAll(home_ / "taken.png"), "someone's picture");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PictureMenuUnwritable,
    ::testing::Values(UnwritableCase{"TakenAway", "stick", "picture.png", true},
                      UnwritableCase{"AFileForAFolder", ".", "taken.png/picture.png", false}),
    [](const auto& row) { return std::string(row.param.name); });

// A disk that fills up while the picture is written: the save is refused with the system's own
// words for it, and neither the picture nor the file it was staged in is left behind. Filled for
// real by a small tmpfs where the test may mount one, and by the system's write refusing the bytes
// after the first few where it may not.
enum class Filling { RefusedWrites, SmallTmpfs };

struct FullDiskCase {
  const char* name;
  Filling filling;
  friend void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }
};

class PictureMenuFullDisk : public PictureMenuTest,
                            public ::testing::WithParamInterface<FullDiskCase> {
 protected:
  ~PictureMenuFullDisk() override {
    if (mounted_)
      ::umount2(Folder().c_str(), MNT_DETACH);
  }
  fs::path Folder() const { return home_ / "full"; }

  // A tmpfs of one page, filled to the last byte, so that the picture's file can be made but not
  // written. False where mounting is not permitted.
  bool MountFullTmpfs() {
    fs::create_directories(Folder());
    if (::mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=4k") != 0)
      return false;
    mounted_ = true;
    std::ofstream filler(Folder() / "filler", std::ios::binary);
    const std::string page(4096, 'x');
    while (filler.write(page.data(), static_cast<std::streamsize>(page.size()))) {
    }
    return true;
  }

  bool mounted_ = false;
};

TEST_P(PictureMenuFullDisk, IsToldWithWhatHappenedAndLeavesNoFile) {
  // The room left is less than any picture's file needs, more than nothing: the file is begun.
  constexpr std::size_t kRoom = 100;
  std::optional<testing::FullDisk> refusing;
  if (GetParam().filling == Filling::SmallTmpfs) {
    if (!MountFullTmpfs())
      GTEST_SKIP() << "mounting a small tmpfs is not permitted here: " << std::strerror(errno);
  } else {
    fs::create_directories(Folder());
    refusing.emplace(Folder().string(), kRoom);
  }
  const auto before = std::distance(fs::directory_iterator(Folder()), {});
  Show();
  DrawAFewLines();
  auto* dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  const QString file = QString::fromStdString((Folder() / "picture.png").string());
  Name(dialog, QFileInfo(file).absolutePath(), QFileInfo(file).fileName());
  Accept(dialog);
  if (refusing) {
    EXPECT_TRUE(refusing->Refused()) << "the disk never filled up";
  }

  auto* box = Visible<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(file)) << box->text().toStdString();
  EXPECT_TRUE(box->text().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
      << box->text().toStdString();
  box->accept();
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), {}), before)
      << "a staged file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Disks, PictureMenuFullDisk,
                         ::testing::Values(FullDiskCase{"RefusedWrites", Filling::RefusedWrites},
                                           FullDiskCase{"SmallTmpfs", Filling::SmallTmpfs}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix::platform
