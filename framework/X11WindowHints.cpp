#include "framework/X11WindowHints.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace framework {

namespace {

xcb_connection_t* Connection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const auto length = static_cast<std::uint16_t>(std::char_traits<char>::length(name));
  ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name), nullptr),
                                          &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_atom_t> StateAtoms(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state) {
  ReplyPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr),
      &std::free);
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  return {atoms, atoms + reply->value_len};
}

void EditProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t skip, bool add) {
  std::vector<xcb_atom_t> atoms = StateAtoms(c, window, state);
  std::erase(atoms, skip);
  if (add) atoms.push_back(skip);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

void AskWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t skip, bool add) {
  ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
  if (!tree) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = state;
  event.data.data32[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  event.data.data32[1] = skip;
  event.data.data32[3] = 1;  // source: a normal application
  xcb_send_event(c, 0, tree->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

}  // namespace

bool X11Available() { return Connection() != nullptr; }

void X11SetSkipTaskbar(std::uintptr_t window, bool skip, bool mapped) {
  xcb_connection_t* c = Connection();
  if (!c || window == 0) return;
  // Atoms live as long as the server; ask for them once per connection.
  static xcb_connection_t* atomsOf = nullptr;
  static xcb_atom_t state = XCB_ATOM_NONE;
  static xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
  if (atomsOf != c) {
    state = Atom(c, "_NET_WM_STATE");
    skipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    atomsOf = c;
  }
  if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;
  const auto id = static_cast<xcb_window_t>(window);
  if (mapped) {
    AskWindowManager(c, id, state, skipTaskbar, skip);
  } else {
    EditProperty(c, id, state, skipTaskbar, skip);
  }
  xcb_flush(c);
}

}  // namespace framework
