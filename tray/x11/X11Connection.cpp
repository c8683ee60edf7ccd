/*
 * Finds Qt's XCB connection and keeps one static Session for it: the screen that $DISPLAY names,
 * that screen's root window, and the atoms the tray code uses. CurrentSession redoes the screen
 * lookup and the atom interning whenever Qt's connection pointer differs from the stored one. The
 * tray functions at the end report whether Qt uses X11, whether a server answers, and whether Qt's
 * link has broken.
 */
#include "tray/x11/X11Connection.h"

#include "tray/x11/X11Display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <array>
#include <cstdint>

namespace tray::x11 {

xcb_connection_t* QtConnection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

namespace {

const xcb_screen_t* ScreenOfDisplay(xcb_connection_t* c, int* number) {
  char* host = nullptr;
  int display = 0, wanted = 0;
  // A null name makes XCB parse $DISPLAY, so ":0.1" gives wanted = 1; an unparsable value falls
  // back to screen 0.
  if (!xcb_parse_display(nullptr, &host, &display, &wanted)) wanted = 0;
  // The parser allocates host with malloc, and it is not needed.
  std::free(host);
  int index = 0;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++index)
    if (index == wanted) {
      *number = index;
      return it.data;
    }
  *number = 0;
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

void InternAll(xcb_connection_t* c, int screen, Atoms* atoms) {
  // The tray selection is per screen, e.g. screen 1 gives _NET_SYSTEM_TRAY_S1.
  const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
  struct Wanted {
    const char* name;
    xcb_atom_t* atom;
  };
  const std::array wanted{
      Wanted{selection.constData(), &atoms->traySelection},
      Wanted{"_NET_SYSTEM_TRAY_OPCODE", &atoms->trayOpcode},
      Wanted{"_NET_SYSTEM_TRAY_VISUAL", &atoms->trayVisual},
      Wanted{"MANAGER", &atoms->manager},
      Wanted{"_XEMBED", &atoms->xembed},
      Wanted{"_XEMBED_INFO", &atoms->xembedInfo},
      Wanted{"_NET_WM_NAME", &atoms->wmName},
      Wanted{"UTF8_STRING", &atoms->utf8String},
      Wanted{"_NET_WM_STATE", &atoms->wmState},
      Wanted{"_NET_WM_STATE_SKIP_TASKBAR", &atoms->wmStateSkipTaskbar},
      Wanted{"_NET_STARTUP_ID", &atoms->startupId},
  };
  // All eleven requests go out before any reply is read, so interning costs one round trip rather
  // than eleven.
  std::array<xcb_intern_atom_cookie_t, wanted.size()> cookies{};
  for (std::size_t i = 0; i < wanted.size(); ++i)
    cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(wanted[i].name)),
                                 wanted[i].name);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // A failed request leaves that atom as XCB_ATOM_NONE, which callers test before use.
    auto reply = Owned(xcb_intern_atom_reply(c, cookies[i], nullptr));
    *wanted[i].atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
}

}  // namespace

const Session* CurrentSession() {
  xcb_connection_t* c = QtConnection();
  if (!c) return nullptr;
  static Session session;
  // A new connection invalidates the old screen and atoms, so both are fetched again.
  if (session.connection != c) {
    int number = 0;
    session.screen = ScreenOfDisplay(c, &number);
    session.root = session.screen->root;
    InternAll(c, number, &session.atoms);
    session.connection = c;
  }
  return &session;
}

}  // namespace tray::x11

namespace tray {

bool X11Available() { return x11::CurrentSession() != nullptr; }

bool X11DisplayAnswers() {
  // xcb_connect returns an object in an error state rather than null on failure, so it is checked
  // and still disconnected.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

bool X11ConnectionBroken() {
  xcb_connection_t* connection = x11::QtConnection();
  // No connection (off X11) counts as not broken.
  return connection && xcb_connection_has_error(connection) != 0;
}

}  // namespace tray
