#pragma once
// The application window: a hidden window of the framework's own that owns the
// program's taskbar presence. Its caption is the application title; its window
// procedure can be replaced (the previous one is handed back for chaining), and
// it receives WM_ACTIVATEAPP, WM_WINDOWPOSCHANGED, WM_SIZE (minimised) and
// WM_DESTROY when the matching things happen to the program. One per program.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QObject>
#include <QPointer>

namespace framework {

inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_ACTIVATEAPP = 0x001C;
inline constexpr unsigned WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr unsigned WM_USER = 0x0400;

inline constexpr std::uintptr_t SIZE_RESTORED = 0;
inline constexpr std::uintptr_t SIZE_MINIMIZED = 1;
inline constexpr std::uintptr_t SIZE_MAXIMIZED = 2;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_RESTORE = 9;

using WndProc = std::function<std::intptr_t(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)>;

class ApplicationWindow final : public QObject {
  Q_OBJECT

 public:
  // Starts with the taskbar button shown and the default procedure (answers 0).
  explicit ApplicationWindow(std::string caption, QObject* parent = nullptr);
  // Sends WM_DESTROY through the procedure chain, then leaves FindWindow.
  ~ApplicationWindow() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

  // Installs proc (SetWindowLongPtr with GWLP_WNDPROC); returns the one it replaces.
  WndProc SetWindowProc(WndProc proc);
  // Runs the current procedure; a procedure may replace itself while it runs.
  std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

  // False after ShowWindow(SW_HIDE): no window of the program has a taskbar button.
  bool TaskbarShown() const { return taskbarShown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend bool ShowWindow(ApplicationWindow* window, int cmd);
  bool SetTaskbarShown(bool shown);
  void ApplicationStateChanged(Qt::ApplicationState state);

  std::string caption_;
  WndProc proc_;
  bool taskbarShown_ = true;
  bool active_ = false;
};

// An application window held by another part: null once the window is destroyed.
using ApplicationWindowRef = QPointer<ApplicationWindow>;

// Calls a procedure handed back by SetWindowProc; an empty one answers 0.
std::intptr_t CallWindowProc(const WndProc& proc, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

// The most recently created live application window whose caption equals title
// (without regard to case, as FindWindow); nullptr when there is none.
ApplicationWindow* FindWindow(std::string_view title);

// SW_HIDE takes every window of the program out of the taskbar, every other
// command puts them back. Returns whether the button was shown before; false
// for a null or destroyed window, which is left alone.
bool ShowWindow(ApplicationWindow* window, int cmd);

}  // namespace framework
