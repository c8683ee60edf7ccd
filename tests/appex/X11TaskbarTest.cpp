// The taskbar hint on a real X server (QT_QPA_PLATFORM=xcb); skipped elsewhere.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/ApplicationWindow.h"
#include "tray/x11/X11Display.h"
#include "tray/x11/X11WindowHints.h"

using namespace framework;
using tray::X11Available;
using tray::X11SetSkipTaskbar;

namespace {

// The X connection of Qt's X11 platform, or null on any other platform.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Interns the name, creating the atom if needed; the reply is released with free as xcb requires,
// and NONE is returned without a reply.
xcb_atom_t Atom(const char* name) {
  xcb_connection_t* c = Connection();
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads the window's _NET_WM_STATE list of up to 64 atoms; the value length is in bytes, so
// dividing by 4 gives the atom count.
bool HasState(const QWidget& widget, const char* state) {
  xcb_connection_t* c = Connection();
  const auto window = static_cast<xcb_window_t>(widget.winId());
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                             nullptr),
      &std::free);
  if (!reply || reply->type != XCB_ATOM_ATOM) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const xcb_atom_t wanted = Atom(state);
  for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
    if (atoms[i] == wanted) return true;
  return false;
}

bool SkipsTaskbar(const QWidget& widget) { return HasState(widget, "_NET_WM_STATE_SKIP_TASKBAR"); }

}  // namespace

// While the application window is hidden, newly shown windows and their dialogs skip the taskbar
// and keep Qt's own above state; after restoring, a new window shows in the taskbar again.
TEST(X11Taskbar, WindowsShownWhileHiddenCarryTheSkipTaskbarStateKeepingQtsOwn) {
  if (!X11Available()) GTEST_SKIP() << "not on X11";
  ApplicationWindow window("Lumitrax");
  ShowWindow(&window, SW_HIDE);
  QWidget main;
  main.setWindowFlag(Qt::WindowStaysOnTopHint);
  main.show();
  QDialog dialog(&main);
  dialog.show();
  EXPECT_TRUE(SkipsTaskbar(main));
  EXPECT_TRUE(SkipsTaskbar(dialog));
  EXPECT_TRUE(HasState(main, "_NET_WM_STATE_ABOVE"));

  ShowWindow(&window, SW_RESTORE);
  QWidget later;
  later.show();
  EXPECT_FALSE(SkipsTaskbar(later));
}
