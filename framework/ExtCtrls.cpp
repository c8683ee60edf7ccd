#include "framework/ExtCtrls.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "framework/AccessibleImage.h"
#include "framework/Menus.h"
#include "framework/PressCapture.h"
#include "framework/SafeCall.h"
#include "framework/StdCtrls.h"

namespace framework {

TImage::TImage(QWidget* parent, int left, int top, int width, int height) : QLabel(parent) {
  Place(this, left, top, width, height);
  setMouseTracking(false);
  UseAccessibleImages();
}

TImage::~TImage() = default;

void TImage::SetPicture(const QImage& image) { setPixmap(QPixmap::fromImage(image)); }

void TImage::SetHint(std::string_view hint) { setToolTip(Caption(hint)); }

void TImage::SetKind(TImageKind kind) {
  kind_ = kind;
  ForgetAccessibleAccount(this);
}

void TImage::Click() {
  if (onClick_) SafeCall(onClick_);
}

bool TImage::ShowPopupMenu() {
  if (!popupMenu_) return false;
  popupMenu_->Popup(mapToGlobal(QPoint(0, height())));
  return true;
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && popupMenu_) return;  // the context menu takes it
  const QPoint p = event->position().toPoint();
  pressedInside_ = event->button() == Qt::LeftButton;
  held_ = true;
  if (onMouseDown_) SafeCall([&] { onMouseDown_(p.x(), p.y()); });
}

// Qt delivers moves to the pressed widget until release, like the mouse capture.
void TImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onMouseMove_) SafeCall([&] { onMouseMove_(p.x(), p.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && popupMenu_) return;
  const QPoint p = event->position().toPoint();
  const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(p);
  pressedInside_ = false;
  held_ = false;
  if (onMouseUp_) SafeCall([&] { onMouseUp_(p.x(), p.y()); });
  if (click && onClick_) SafeCall(onClick_);
}

void TImage::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_) popupMenu_->Popup(event->globalPos());
}

// Qt gives up a widget's grab when it hides; the window keeps the system's, so
// the moves and the release are taken there. Hidden with its window, the
// picture's press ends with that grab.
void TImage::hideEvent(QHideEvent* event) {
  QLabel::hideEvent(event);
  if (!isHidden()) {
    held_ = false;
    return;
  }
  if (!held_) return;
  if (!capture_)
    capture_ = std::make_unique<PressCapture>(
        this,
        [this](int x, int y) {
          if (onMouseMove_) onMouseMove_(x, y);
        },
        [this](int x, int y) {
          // A hidden picture is not clicked.
          pressedInside_ = false;
          held_ = false;
          if (onMouseUp_) onMouseUp_(x, y);
        });
  capture_->Start();
}

}  // namespace framework
