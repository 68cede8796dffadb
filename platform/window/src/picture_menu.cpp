// SPDX-License-Identifier: MIT
#include "picture_menu.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

#include "canvas_widget.h"

namespace volutrix::platform {

namespace {

// In UTF-8; the ellipsis is one character.
constexpr const char* kSaveCaption = "Save picture as\u2026";
constexpr const char* kCopyCaption = "Copy picture";
constexpr const char* kDialogTitle = "Save picture as";
constexpr const char* kFailureTitle = "The picture was not saved";
constexpr const char* kFailure = "The picture could not be saved as %1: %2.";
constexpr const char* kPngFilter = "PNG pictures (*.png)";
constexpr const char* kPngSuffix = "png";
constexpr const char* kPngFormat = "png";
constexpr const char* kNamePattern = "'volutrix-'yyyyMMdd-HHmmss'.png'";

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Where the file dialog starts: the user's pictures folder, or the home folder without one.
QString StartFolder() {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
    return pictures;
  return QDir::homePath();
}

// volutrix-YYYYMMDD-HHMMSS.png, in local time.
QString StartName() {
  return QDateTime::currentDateTime().toString(Text(kNamePattern));
}

}  // namespace

PictureMenu::PictureMenu(CanvasWidget& canvas)
    : canvas_(canvas),
      menu_(&canvas),
      save_(menu_.addAction(Text(kSaveCaption))),
      copy_(menu_.addAction(Text(kCopyCaption))) {
  connect(save_, &QAction::triggered, this, [this] { ChooseFile(); });
  connect(copy_, &QAction::triggered, this, [this] { Copy(); });
  canvas.installEventFilter(this);
}

bool PictureMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &canvas_)
    return false;
  if (event->type() == QEvent::ContextMenu) {
    // A right click on the bar's controls comes up to the canvas too; only the drawing has this
    // menu.
    const QPoint global = static_cast<QContextMenuEvent*>(event)->globalPos();
    if (!canvas_.DrawingArea().contains(canvas_.mapFromGlobal(global)))
      return false;
    Open(global);
    return true;
  }
  // The menu key reaches the drawing, which holds the keyboard focus, where the platform does not
  // turn it into a context menu of its own; taken here, it is never turned into one later.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu) {
    Open(canvas_.mapToGlobal(canvas_.DrawingArea().center()));
    return true;
  }
  return false;
}

void PictureMenu::Open(QPoint global) {
  if (menu_.isVisible())
    return;
  const bool picture = canvas_.HasPicture();
  save_->setEnabled(picture && dialog_.isNull());
  copy_->setEnabled(picture);
  // Shown, not run: exec() would hold the drawing that pumped the event that opened the menu.
  menu_.popup(global);
}

void PictureMenu::ChooseFile() {
  unsaved_ = canvas_.Picture();
  dialog_ = new QFileDialog(canvas_.window(), Text(kDialogTitle), StartFolder(), Text(kPngFilter));
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  dialog_->setAcceptMode(QFileDialog::AcceptSave);
  dialog_->setFileMode(QFileDialog::AnyFile);
  dialog_->setDefaultSuffix(Text(kPngSuffix));
  dialog_->selectFile(StartName());
  connect(dialog_, &QFileDialog::fileSelected, this, [this](const QString& file) { Save(file); });
  connect(dialog_, &QObject::destroyed, this, [this] { unsaved_ = QImage(); });
  // Not modal: the window's bar, menus and closing go on working, and nothing waits for the dialog.
  dialog_->show();
}

void PictureMenu::Save(const QString& file) {
  // The picture is coded first and written after: Qt's writer, handed a write that took only part
  // of its bytes (a disk that fills up on the way), stops without a reason, and a second write of
  // the rest is what makes the system say what happened.
  QByteArray coded;
  QBuffer codedBuffer(&coded);
  QImageWriter writer(&codedBuffer, kPngFormat);
  if (!writer.write(unsaved_)) {
    Tell(file, writer.errorString());
    return;
  }
  // Into a file beside the target, renamed over it only when whole: an interrupted or failed save
  // leaves what was there before. Unbuffered, so that every write that fails fails where it is
  // made: a write that failed only as the file was closed would not stop the rename, and a cut-off
  // picture would take the file's place.
  QSaveFile saved(file);
  if (!saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Tell(file, saved.errorString());
    return;
  }
  for (qsizetype done = 0; done < coded.size();) {
    const qint64 written = saved.write(coded.constData() + done, coded.size() - done);
    if (written <= 0) {
      const QString why = saved.errorString();
      saved.cancelWriting();
      Tell(file, why);
      return;
    }
    done += written;
  }
  if (!saved.commit())
    Tell(file, saved.errorString());
}

void PictureMenu::Copy() {
  QGuiApplication::clipboard()->setImage(canvas_.Picture());
}

void PictureMenu::Tell(const QString& file, const QString& why) {
  auto* box = new QMessageBox(QMessageBox::Warning, Text(kFailureTitle),
                              Text(kFailure).arg(file, why), QMessageBox::Ok, canvas_.window());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  // Shown, not run, like the dialog: the picture goes on while the message waits to be read.
  box->show();
}

}  // namespace volutrix::platform
