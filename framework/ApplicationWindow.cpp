#include "framework/ApplicationWindow.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <vector>

#include "tray/x11/X11Display.h"
#include "tray/x11/X11WindowHints.h"

namespace framework {

namespace {

std::vector<ApplicationWindow*>& LiveWindows() {
  static std::vector<ApplicationWindow*> windows;
  return windows;
}

bool IsLive(const ApplicationWindow* window) {
  const auto& windows = LiveWindows();
  return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Popups and tooltips bypass the window manager and never get a button.
bool CanHaveTaskbarButton(const QWidget* widget) {
  const Qt::WindowType type = widget->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

}  // namespace

ApplicationWindow::ApplicationWindow(std::string caption, QObject* parent)
    : QObject(parent), caption_(std::move(caption)), proc_([](unsigned, std::uintptr_t, std::intptr_t) {
        return std::intptr_t{0};
      }) {
  LiveWindows().push_back(this);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    active_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(gui, &QGuiApplication::applicationStateChanged, this, &ApplicationWindow::ApplicationStateChanged);
  }
}

ApplicationWindow::~ApplicationWindow() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  SendMessage(WM_DESTROY, 0, 0);
  std::erase(LiveWindows(), this);
}

WndProc ApplicationWindow::SetWindowProc(WndProc proc) { return std::exchange(proc_, std::move(proc)); }

std::intptr_t ApplicationWindow::SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  const WndProc proc = proc_;  // the running procedure may replace proc_
  return CallWindowProc(proc, msg, wParam, lParam);
}

void ApplicationWindow::ApplicationStateChanged(Qt::ApplicationState state) {
  const bool active = state == Qt::ApplicationActive;
  if (active == active_) return;
  active_ = active;
  SendMessage(WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

bool ApplicationWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Move && type != QEvent::WindowStateChange) return false;
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (!widget->isWindow()) return false;
  switch (type) {
    case QEvent::Show:
      // A window being shown gets the hint before it is mapped, so a hidden
      // program never flashes a button; a spontaneous show is already mapped.
      if (CanHaveTaskbarButton(widget) && tray::X11Available())
        tray::X11SetSkipTaskbar(widget->internalWinId(), !taskbarShown_, event->spontaneous());
      SendMessage(WM_WINDOWPOSCHANGED, 0, 0);
      break;
    case QEvent::Move:
      SendMessage(WM_WINDOWPOSCHANGED, 0, 0);
      break;
    default: {
      const auto* change = static_cast<QWindowStateChangeEvent*>(event);
      if (widget->isMinimized() && !(change->oldState() & Qt::WindowMinimized))
        SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    }
  }
  return false;
}

bool ApplicationWindow::SetTaskbarShown(bool shown) {
  const bool wasShown = taskbarShown_;
  if (shown == wasShown) return wasShown;
  taskbarShown_ = shown;
  // Windows not on screen get the hint when they are shown (eventFilter).
  if (tray::X11Available()) {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && CanHaveTaskbarButton(widget))
        tray::X11SetSkipTaskbar(widget->internalWinId(), !shown, true);
  }
  return wasShown;
}

std::intptr_t CallWindowProc(const WndProc& proc, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  return proc ? proc(msg, wParam, lParam) : 0;
}

ApplicationWindow* FindWindow(std::string_view title) {
  const QString wanted = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  const auto& windows = LiveWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (QString::fromStdString((*it)->Caption()).compare(wanted, Qt::CaseInsensitive) == 0) return *it;
  return nullptr;
}

bool ShowWindow(ApplicationWindow* window, int cmd) {
  if (!IsLive(window)) return false;
  return window->SetTaskbarShown(cmd != SW_HIDE);
}

}  // namespace framework
