#include "framework/WindowFront.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace framework {

namespace {

class RestoreWhenMinimised : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowStateChange) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isMinimized() || !window->isVisible()) return false;
    // Undone after the window manager has finished its own step.
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
      if (window && window->isVisible() && window->isMinimized()) BringWindowToFront(window);
    });
    return false;
  }
};

}  // namespace

void BringWindowToFront(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
}

void KeepRestored(QWidget* window) { window->installEventFilter(new RestoreWhenMinimised(window)); }

}  // namespace framework
