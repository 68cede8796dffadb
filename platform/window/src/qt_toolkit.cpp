// SPDX-License-Identifier: MIT
#include "volutrix/platform/window/qt_toolkit.h"

#include <sys/syscall.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPoint>
#include <QScreen>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "canvas_widget.h"
#include "lost_window_filter.h"
#include "main_window.h"
#include "picture_menu.h"
#include "qt_controls.h"
#include "start_messages.h"
#include "twips.h"
#include "volutrix/platform/process/signal_wake.h"

namespace volutrix::platform {

namespace {

QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRgb ToQt(RgbColour colour) {
  return qRgb(colour.red, colour.green, colour.blue);
}

// The desktop entry that launches the program, and the icon it names.
constexpr const char* kDesktopEntry = "org.volutrix.brisan";
constexpr const char* kIconName = "volutrix";
// The build's own copy of the icon, in every size it is drawn in.
constexpr const char* kOwnIconFolder = ":/volutrix";

// The icon of the installed theme, or the build's own copy of the same drawing without one.
QIcon WindowIcon() {
  QIcon own;
  QDirIterator sizes(kOwnIconFolder);
  while (sizes.hasNext())
    own.addFile(sizes.next());
  return QIcon::fromTheme(kIconName, own);
}

constexpr auto kPollInterval = std::chrono::milliseconds(1);
// How long the clipboard's hand-over to a clipboard manager may hold up the end, within the half
// second in which the program ends after End as after SIGTERM.
constexpr auto kClipboardHandOver = std::chrono::milliseconds(300);
constexpr int kLostWindowStatus = 1;
// Sixteen bits a pixel: the least on which Qt paints its widgets.
constexpr int kLeastColourDepth = 16;

// The bottom bar: a plain panel in the toolkit's default colours.
class QtBottomBar : public window::BottomBar {
 public:
  QtBottomBar(CanvasWidget& canvas, const Twips& twips)
      : panel_(std::make_unique<QWidget>(&canvas)), canvas_(canvas), twips_(twips) {
    panel_->setAutoFillBackground(true);
    Dock(kStartHeight);
  }
  double Height() const override { return height_; }
  void SetHeight(double height) override { Dock(height); }
  QWidget& Panel() { return *panel_; }

 private:
  void Dock(double height) {
    height_ = height;
    canvas_.DockAtBottom(panel_.get(), twips_.NearestPixelsY(height));
  }

  static constexpr double kStartHeight = 375;
  std::unique_ptr<QWidget> panel_;
  CanvasWidget& canvas_;
  const Twips& twips_;
  double height_ = 0;
};

class QtWindow : public window::Window {
 public:
  QtWindow(const window::WindowDesign& design, std::function<void()> onResize,
           std::function<void()> onClose)
      : main_(std::move(onResize), std::move(onClose)), design_(design) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    twips_ = Twips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    main_.setWindowTitle(ToQt(design.caption));
    // No larger than the whole desktop, or than designed on a desktop smaller than that: a window
    // nobody can see whole would cost memory and time for what nobody sees (its picture and Qt's
    // copy of the window are as large as the window).
    main_.setMaximumSize(screen->virtualSize().expandedTo(QSize(
        twips_.CoveringPixelsX(design.clientWidth), twips_.CoveringPixelsY(design.clientHeight))));
    main_.setWindowIcon(WindowIcon());
    canvas_ = std::make_unique<CanvasWidget>(ToQt(design.background), &main_);
    pictureMenu_ = std::make_unique<PictureMenu>(*canvas_);
    main_.setCentralWidget(canvas_.get());
    main_.move(twips_.NearestPixelsX(design.left), twips_.NearestPixelsY(design.top));
    bar_ = std::make_unique<QtBottomBar>(*canvas_, twips_);
  }
  ~QtWindow() override {
    // The client area goes first, while the main window that is its parent still stands.
    bar_.reset();
    pictureMenu_.reset();
    canvas_.reset();
  }

  double ClientWidth() const override {
    return Minimised() ? 0 : twips_.FromPixelsX(canvas_->width());
  }
  double ClientHeight() const override {
    return Minimised() ? 0 : twips_.FromPixelsY(canvas_->height());
  }
  double OuterWidth() const override { return twips_.FromPixelsX(main_.frameGeometry().width()); }
  double OuterHeight() const override { return twips_.FromPixelsY(main_.frameGeometry().height()); }
  void SetOuterWidth(double width) override {
    const int frame = main_.frameGeometry().width() - main_.width();
    main_.resize(twips_.CoveringPixelsX(width) - frame, main_.height());
  }
  void SetOuterHeight(double height) override {
    const int frame = main_.frameGeometry().height() - main_.height();
    main_.resize(main_.width(), twips_.CoveringPixelsY(height) - frame);
  }
  bool Minimised() const override { return main_.isMinimized(); }

  void Clear() override { canvas_->Clear(); }
  void PlotPoint(double x, double y) override { canvas_->PlotPoint(ToPixels(x, y)); }
  void LineTo(double x, double y, RgbColour colour) override {
    canvas_->LineTo(ToPixels(x, y), ToQt(colour));
  }
  void Line(double x1, double y1, double x2, double y2, RgbColour colour) override {
    canvas_->Line(ToPixels(x1, y1), ToPixels(x2, y2), ToQt(colour));
  }

  QtBottomBar& Bar() { return *bar_; }
  // The first size waits for the menus, whose bar's height is part of the outer size.
  void SizeAsDesigned() {
    main_.resize(
        twips_.NearestPixelsX(design_.clientWidth),
        twips_.NearestPixelsY(design_.clientHeight) + main_.menuBar()->sizeHint().height());
  }
  void FocusDrawing() { canvas_->setFocus(Qt::OtherFocusReason); }
  // The designed place can put part of the window (its bar with End, say) off a small screen: the
  // window is then moved, and made smaller where it must, to lie within the screen's available
  // area, as far as its minimum size allows. Done again once the window is up, when the frame
  // that a window manager puts around it is known.
  void FitOnScreen() {
    const QScreen* screen = main_.screen();
    if (screen == nullptr)
      return;
    const QRect available = screen->availableGeometry();
    const QSize frame = main_.frameGeometry().size() - main_.size();
    const QSize fitting = main_.size().boundedTo(available.size() - frame);
    if (fitting != main_.size())
      main_.resize(fitting);
    const QRect outer = main_.frameGeometry();
    const QPoint fitted(
        std::clamp(outer.left(), available.left(),
                   std::max(available.left(), available.right() - outer.width() + 1)),
        std::clamp(outer.top(), available.top(),
                   std::max(available.top(), available.bottom() - outer.height() + 1)));
    if (fitted != outer.topLeft())
      main_.move(fitted);
  }
  MainWindow& Main() { return main_; }
  const Twips& Scale() const { return twips_; }

 private:
  QPointF ToPixels(double x, double y) const { return {twips_.ToPixelsX(x), twips_.ToPixelsY(y)}; }

  MainWindow main_;
  window::WindowDesign design_;
  Twips twips_;
  std::unique_ptr<CanvasWidget> canvas_;
  std::unique_ptr<PictureMenu> pictureMenu_;
  std::unique_ptr<QtBottomBar> bar_;
};

// Calls back once, the first time the window is exposed: when the user can first see it.
class FirstExposure : public QObject {
 public:
  explicit FirstExposure(std::function<void()> onExposed) : onExposed_(std::move(onExposed)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && onExposed_ &&
        static_cast<QWindow*>(watched)->isExposed())
      std::exchange(onExposed_, nullptr)();
    return false;
  }

 private:
  std::function<void()> onExposed_;
};

// Ends the process with `status` unless it is disarmed in time. As the application goes, Qt hands
// the picture on the clipboard to the desktop's clipboard manager, so that it can still be pasted,
// and waits up to five seconds for the manager's answer: a manager that never answers would keep
// the program running that long after its window has gone. Nothing that runs at exit runs when
// the time is up: the main thread is stuck inside Qt.
class EndingBound {
 public:
  EndingBound(int status, std::chrono::milliseconds bound)
      : thread_([this, status, bound] {
          std::unique_lock lock(mutex_);
          if (!disarmed_.wait_for(lock, bound, [this] { return done_; }))
            ::syscall(SYS_exit_group, status);
        }) {}
  ~EndingBound() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    disarmed_.notify_one();
    thread_.join();
  }
  EndingBound(const EndingBound&) = delete;
  EndingBound& operator=(const EndingBound&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable disarmed_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

struct QtToolkit::Impl {
  Impl(int& argc, char** argv) : application(argc, argv) {
    // Closing the window ends the program through EndProgram, never by the event loop alone.
    QApplication::setQuitOnLastWindowClosed(false);
    // A desktop that knows the entry matches the running window to its launcher.
    QGuiApplication::setDesktopFileName(kDesktopEntry);
  }

  StartMessages messages;
  QApplication application;
  Dispatcher dispatcher;
  window::Handler onLoad;
  std::unique_ptr<QtWindow> window;
  std::vector<QMenu*> menus;  // owned by the menu bar
  // Controls before the window in destruction order: they are the bar's children.
  std::vector<std::unique_ptr<window::PushButton>> buttons;
  std::vector<std::unique_ptr<window::Slider>> sliders;
  std::unique_ptr<QtTimer> timer;
  // SIGINT and SIGTERM reach the event loop through the wake's descriptor; the program's watch of
  // its start, with a wake of its own, hears them as well.
  SignalWake terminationSignals{SignalSet{SIGINT, SIGTERM}};
  std::unique_ptr<QSocketNotifier> terminationNotifier;
  std::chrono::steady_clock::time_point lastPoll;
  std::function<void()> onWindowUp;
  std::unique_ptr<FirstExposure> firstExposure;
  std::unique_ptr<LostWindowFilter> lostWindow;
  int status = 0;
  bool shown = false;
};

QtToolkit::QtToolkit(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
  // A platform can start without any screen (the Linux frame buffer without a device): there is
  // nothing to put the window on.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    StartMessages::Refuse("no screen is available (Qt's platform \"" +
                          QGuiApplication::platformName().toStdString() + "\")");
  }
  // Qt cannot paint its widgets on a palette display, nor draw them whole below a scale of 1: the
  // window would stay black, or lack its bar, while Qt complains for ever.
  if (screen->depth() < kLeastColourDepth) {
    StartMessages::Refuse("the display has " + std::to_string(screen->depth()) +
                          "-bit colour; brisan needs at least " +
                          std::to_string(kLeastColourDepth));
  }
  if (screen->devicePixelRatio() < 1) {
    StartMessages::Refuse("Qt's scale factor " +
                          QString::number(screen->devicePixelRatio()).toStdString() +
                          " is below 1, where its controls cannot be drawn whole");
  }
  if (impl_->terminationSignals.Catching()) {
    impl_->terminationNotifier = std::make_unique<QSocketNotifier>(
        impl_->terminationSignals.Descriptor(), QSocketNotifier::Read);
    QObject::connect(impl_->terminationNotifier.get(), &QSocketNotifier::activated, [this] {
      if (!impl_->terminationSignals.Take().Empty())
        EndProgram();
    });
  }
}

QtToolkit::~QtToolkit() {
  // Only X has the hand-over, and the clipboard manager's wait that comes with it.
  std::optional<EndingBound> handOver;
  if (QGuiApplication::platformName() == QLatin1String("xcb") &&
      QGuiApplication::clipboard()->ownsClipboard())
    handOver.emplace(impl_->status, kClipboardHandOver);
  // Controls and timer first, then the window, then the application.
  impl_->timer.reset();
  impl_->sliders.clear();
  impl_->buttons.clear();
  impl_->window.reset();
  impl_->terminationNotifier.reset();
  // The application goes with the rest, within the clipboard's bound.
  impl_.reset();
}

window::Window& QtToolkit::CreateWindow(const window::WindowDesign& design, window::Handler onLoad,
                                        window::Handler onResize) {
  impl_->onLoad = std::move(onLoad);
  impl_->window = std::make_unique<QtWindow>(
      design, [this, onResize = std::move(onResize)] { impl_->dispatcher.Run(onResize); },
      [this] { EndProgram(); });
  return *impl_->window;
}

window::BottomBar& QtToolkit::Bar() {
  return impl_->window->Bar();
}

int QtToolkit::AddMenu(std::string_view caption, window::Handler onOpen) {
  QMenu* menu = impl_->window->Main().menuBar()->addMenu(ToQt(caption));
  QObject::connect(menu, &QMenu::aboutToShow,
                   [this, onOpen = std::move(onOpen)] { impl_->dispatcher.Run(onOpen); });
  impl_->menus.push_back(menu);
  return static_cast<int>(impl_->menus.size()) - 1;
}

void QtToolkit::AddMenuItem(int menu, std::string_view caption, window::Handler onChoose) {
  QAction* item = impl_->menus.at(static_cast<std::size_t>(menu))->addAction(ToQt(caption));
  QObject::connect(item, &QAction::triggered,
                   [this, onChoose = std::move(onChoose)] { impl_->dispatcher.Run(onChoose); });
}

window::PushButton& QtToolkit::AddButton(const window::ControlPlace& place,
                                         std::string_view caption, bool enabled,
                                         window::Handler onClick) {
  impl_->buttons.push_back(
      std::make_unique<QtPushButton>(impl_->window->Bar().Panel(), impl_->window->Scale(), place,
                                     caption, enabled, std::move(onClick), impl_->dispatcher));
  return *impl_->buttons.back();
}

window::Slider& QtToolkit::AddSlider(const window::ControlPlace& place, int minimum, int maximum,
                                     int value, window::Handler onChange) {
  impl_->sliders.push_back(
      std::make_unique<QtSlider>(impl_->window->Bar().Panel(), impl_->window->Scale(), place,
                                 minimum, maximum, value, std::move(onChange), impl_->dispatcher));
  return *impl_->sliders.back();
}

window::Timer& QtToolkit::CreateTimer(int milliseconds, window::Handler onTick) {
  impl_->timer = std::make_unique<QtTimer>(milliseconds, std::move(onTick), impl_->dispatcher);
  return *impl_->timer;
}

void QtToolkit::ShowInformation(std::string_view title, std::string_view text) {
  if (impl_->dispatcher.Ending())
    return;
  QMessageBox box(QMessageBox::Information, ToQt(title), ToQt(text), QMessageBox::Ok,
                  &impl_->window->Main());
  // Kept as plain text, so that the line feeds and carriage returns stay as they are.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtToolkit::PumpEvents() {
  // Asking the system for its events costs about as much as one step of the finest fractal
  // picture, so a drawing that pumps after every step asks at most once a millisecond, far quicker
  // than anyone can tell; what the program posted to itself is delivered at every pump.
  const auto now = std::chrono::steady_clock::now();
  if (now - impl_->lastPoll >= kPollInterval) {
    impl_->lastPoll = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } else {
    QCoreApplication::sendPostedEvents();
  }
  if (impl_->dispatcher.Ending())
    throw window::ProgramEnded{};
}

void QtToolkit::EndProgram() {
  if (impl_->dispatcher.Ending())
    return;
  impl_->dispatcher.SetEnding();
  if (impl_->timer)
    impl_->timer->SetEnabled(false);
  if (impl_->window)
    impl_->window->Main().hide();
  QCoreApplication::exit(0);
}

std::uint64_t QtToolkit::ClockSeed() const {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

bool QtToolkit::Ended() const {
  return impl_->dispatcher.Ending();
}

void QtToolkit::Show() {
  if (impl_->shown)
    return;
  impl_->shown = true;
  impl_->dispatcher.Run(impl_->onLoad);
  impl_->window->SizeAsDesigned();
  impl_->window->FitOnScreen();
  MainWindow& main = impl_->window->Main();
  main.winId();  // makes the platform window, to be watched before it can be exposed
  impl_->firstExposure = std::make_unique<FirstExposure>([this] {
    impl_->window->FitOnScreen();
    impl_->messages.Release();
    if (impl_->onWindowUp)
      impl_->onWindowUp();
  });
  main.windowHandle()->installEventFilter(impl_->firstExposure.get());
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    impl_->lostWindow =
        std::make_unique<LostWindowFilter>(static_cast<std::uint32_t>(main.winId()), [this] {
          StartMessages::Tell("the window was destroyed by another program");
          impl_->status = kLostWindowStatus;
          EndProgram();
        });
    QCoreApplication::instance()->installNativeEventFilter(impl_->lostWindow.get());
  }
  main.show();
  impl_->window->FocusDrawing();
}

void QtToolkit::WhenWindowIsUp(std::function<void()> onUp) {
  impl_->onWindowUp = std::move(onUp);
}

std::string QtToolkit::StartCause() {
  return StartMessages::HeldUpBy();
}

int QtToolkit::Run() {
  Show();
  if (impl_->dispatcher.Ending())
    return 0;
  QApplication::exec();
  return impl_->status;
}

}  // namespace volutrix::platform
