// SPDX-License-Identifier: MIT
#pragma once

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

namespace volutrix::platform {

class CanvasWidget;

// The drawing area's own menu, beside the window's menus: "Save picture as…" writes the picture as
// it stands to a PNG file, "Copy picture" puts it on the clipboard. It opens on the right mouse
// button over the drawing area and on the keyboard's menu key. Nothing of it runs an event loop of
// its own: the menu, the file dialog and a message about a failed save are shown and left to the
// window's events, so that a picture in progress goes on drawing while any of them is open.
class PictureMenu : public QObject {
 public:
  explicit PictureMenu(CanvasWidget& canvas);
  PictureMenu(const PictureMenu&) = delete;
  PictureMenu& operator=(const PictureMenu&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Open(QPoint global);
  void ChooseFile();
  void Save(const QString& file);
  void Copy();
  // Says why a save failed, naming the file.
  void Tell(const QString& file, const QString& why);

  CanvasWidget& canvas_;
  QMenu menu_;
  QAction* save_;
  QAction* copy_;
  // The one save dialog, while it is open, and the picture it was opened for: the drawing as it
  // stood when the user chose to save it, whatever the drawing has done since.
  QPointer<QFileDialog> dialog_;
  QImage unsaved_;
};

}  // namespace volutrix::platform
