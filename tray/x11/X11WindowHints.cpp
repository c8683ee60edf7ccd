/*
 * Sets window names, WM_CLASS and the skip-taskbar state directly over Qt's XCB connection, taking
 * atoms from the Session that CurrentSession returns. X11SetWindowName writes the title as UTF-8
 * into WM_NAME and _NET_WM_NAME. It rebuilds WM_CLASS from the new instance and the class read
 * back from the window. X11SetSkipTaskbar rewrites _NET_WM_STATE itself for an unmapped window and
 * sends a client message for a mapped one. Each public call flushes before returning.
 */
#include "tray/x11/X11WindowHints.h"

#include <string>
#include <vector>

#include "tray/x11/X11Connection.h"

namespace tray {

namespace {

using x11::Owned;

std::vector<xcb_atom_t> StateAtoms(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state) {
  // The length is in 32-bit units, so at most 1024 atoms are read and the property is not deleted.
  auto reply = Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
  // A missing property or one of another type yields an empty list.
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // With format 32, value_len counts atoms.
  return {atoms, atoms + reply->value_len};
}

void EditProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t skip, bool add) {
  std::vector<xcb_atom_t> atoms = StateAtoms(c, window, state);
  // Erasing before appending keeps skip at most once: [A, skip, B] becomes [A, B, skip] when
  // adding and [A, B] when removing.
  std::erase(atoms, skip);
  if (add) atoms.push_back(skip);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

void AskWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t skip, bool add) {
  // The root of the window's own screen; none when the window is gone.
  auto tree = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
  // No tree reply means the window is gone, so nothing is sent.
  if (!tree) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = state;
  // data32[2] stays 0, so only one state changes.
  event.data.data32[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  event.data.data32[1] = skip;
  event.data.data32[3] = 1;  // source: a normal application
  xcb_send_event(c, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

void SetText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::string_view text) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, static_cast<std::uint32_t>(text.size()),
                      text.data());
}

// The class part of WM_CLASS ("instance\0class\0").
std::string WindowClass(xcb_connection_t* c, xcb_window_t window) {
  auto reply = Owned(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
  // 256 units of four bytes allow up to 1024 bytes of WM_CLASS.
  if (!reply || reply->format != 8) return {};
  const std::string_view both(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  // For "app\0App\0", end = 3 and rest is "App\0", giving "App". When the class has no trailing
  // null, rest.find returns npos and the whole rest is kept.
  const std::size_t end = both.find('\0');
  if (end == std::string_view::npos) return {};
  const std::string_view rest = both.substr(end + 1);
  return std::string(rest.substr(0, rest.find('\0')));
}

}  // namespace

void X11SetWindowName(std::uintptr_t window, std::string_view instance, std::string_view title) {
  const x11::Session* session = x11::CurrentSession();
  if (!session || window == 0) return;
  xcb_connection_t* c = session->connection;
  const auto id = static_cast<xcb_window_t>(window);
  if (!title.empty()) {
    // UTF-8 in WM_NAME too, as Xlib's Xutf8SetWMProperties writes a name
    // that Latin-1 cannot hold; the dash in the titles is such a character.
    SetText(c, id, XCB_ATOM_WM_NAME, session->atoms.utf8String, title);
    // _NET_WM_NAME is written only when the server interned it.
    if (session->atoms.wmName != XCB_ATOM_NONE) SetText(c, id, session->atoms.wmName, session->atoms.utf8String, title);
  }
  if (!instance.empty()) {
    // When the class cannot be read, this produces "instance\0\0", with an empty class.
    std::string both(instance);
    both += '\0';
    both += WindowClass(c, id);
    both += '\0';
    SetText(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, both);
  }
  xcb_flush(c);
}

void X11SetSkipTaskbar(std::uintptr_t window, bool skip, bool mapped) {
  const x11::Session* session = x11::CurrentSession();
  if (!session || window == 0) return;
  const xcb_atom_t state = session->atoms.wmState;
  const xcb_atom_t skipTaskbar = session->atoms.wmStateSkipTaskbar;
  // Without both atoms there is nothing to set, so the call does nothing.
  if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;
  const auto id = static_cast<xcb_window_t>(window);
  if (mapped) {
    AskWindowManager(session->connection, id, state, skipTaskbar, skip);
  } else {
    EditProperty(session->connection, id, state, skipTaskbar, skip);
  }
  xcb_flush(session->connection);
}

}  // namespace tray
