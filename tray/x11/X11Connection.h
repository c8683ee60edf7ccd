#pragma once
// Qt's connection to the X server and what every X11 part of the program
// needs around it: replies freed on scope exit, and the screen and the atoms
// it names, asked for once per connection in one round trip.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tray::x11 {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

// Atoms live as long as the server; XCB_ATOM_NONE where it refused one.
struct Atoms {
  xcb_atom_t traySelection;  // _NET_SYSTEM_TRAY_S<screen>
  xcb_atom_t trayOpcode;     // _NET_SYSTEM_TRAY_OPCODE
  xcb_atom_t trayVisual;     // _NET_SYSTEM_TRAY_VISUAL
  xcb_atom_t manager;        // MANAGER
  xcb_atom_t xembed;         // _XEMBED
  xcb_atom_t xembedInfo;     // _XEMBED_INFO
  xcb_atom_t wmName;         // _NET_WM_NAME
  xcb_atom_t utf8String;     // UTF8_STRING
  xcb_atom_t wmState;        // _NET_WM_STATE
  xcb_atom_t wmStateSkipTaskbar;
  xcb_atom_t startupId;      // _NET_STARTUP_ID
};

struct Session {
  xcb_connection_t* connection = nullptr;
  const xcb_screen_t* screen = nullptr;  // the one $DISPLAY names
  xcb_window_t root = XCB_WINDOW_NONE;
  Atoms atoms{};
};

// Qt's X connection with its screen and atoms, or null off X11.
const Session* CurrentSession();
// Qt's X connection alone, broken or not; null off X11.
xcb_connection_t* QtConnection();

}  // namespace tray::x11
