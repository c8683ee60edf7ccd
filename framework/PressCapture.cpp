#include "framework/PressCapture.h"

#include <QMouseEvent>
#include <QWidget>

#include "framework/SafeCall.h"

namespace framework {

PressCapture::PressCapture(QWidget* target, TMouseEvent onMove, TMouseEvent onUp)
    : target_(target), onMove_(std::move(onMove)), onUp_(std::move(onUp)) {}

PressCapture::~PressCapture() { Stop(); }

void PressCapture::Start() {
  QWindow* window = target_->window()->windowHandle();
  if (!window || window == window_) return;
  Stop();
  window_ = window;
  window_->installEventFilter(this);
}

void PressCapture::Stop() {
  if (window_) window_->removeEventFilter(this);
  window_.clear();
}

bool PressCapture::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::Hide) {
    Stop();
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  // The window's events carry window coordinates; the top-level widget fills the window.
  const QPoint at = target_->mapFrom(target_->window(), static_cast<QMouseEvent*>(event)->position().toPoint());
  if (type == QEvent::MouseButtonRelease) {
    Stop();
    if (onUp_) SafeCall([&] { onUp_(at.x(), at.y()); });
  } else if (onMove_) {
    SafeCall([&] { onMove_(at.x(), at.y()); });
  }
  return true;
}

}  // namespace framework
