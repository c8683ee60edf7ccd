#include "framework/XEmbedTray.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

namespace framework {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* Connection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const QByteArray& name) {
  ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The screen $DISPLAY names, as Qt's connection took it.
const xcb_screen_t* Screen(xcb_connection_t* c, int* number) {
  char* host = nullptr;
  int display = 0, wanted = 0;
  if (!xcb_parse_display(nullptr, &host, &display, &wanted)) wanted = 0;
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

// What the protocol names, asked for once: atoms live as long as the server.
struct Names {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  const xcb_screen_t* screen = nullptr;
  xcb_atom_t selection = XCB_ATOM_NONE;  // _NET_SYSTEM_TRAY_S<screen>
  xcb_atom_t opcode = XCB_ATOM_NONE;
  xcb_atom_t visual = XCB_ATOM_NONE;
  xcb_atom_t manager = XCB_ATOM_NONE;
  xcb_atom_t xembed = XCB_ATOM_NONE;
};

const Names* Protocol() {
  xcb_connection_t* c = Connection();
  if (!c) return nullptr;
  static Names names;
  if (names.connection != c) {
    int number = 0;
    names.screen = Screen(c, &number);
    names.root = names.screen->root;
    names.selection = Atom(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(number));
    names.opcode = Atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    names.visual = Atom(c, "_NET_SYSTEM_TRAY_VISUAL");
    names.manager = Atom(c, "MANAGER");
    names.xembed = Atom(c, "_XEMBED");
    // A new tray says so to the root window's structure listeners; Qt listens
    // there already, which is kept as it is.
    ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, names.root), nullptr), &std::free);
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
      const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c, names.root, XCB_CW_EVENT_MASK, &mask);
    }
    names.connection = c;
  }
  return &names;
}

int DepthOfVisual(const xcb_screen_t* screen, xcb_visualid_t visual) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
      if (visuals.data->visual_id == visual) return depths.data->depth;
  return 0;
}

enum : std::uint32_t { kRequestDock = 0, kEmbeddedNotify = 0 };

}  // namespace

bool XEmbedPossible() { return Connection() != nullptr; }

XWindow XEmbedTrayManager() {
  const Names* names = Protocol();
  if (!names || names->selection == XCB_ATOM_NONE) return 0;
  xcb_connection_t* c = names->connection;
  // A tray may end between the question and the watch; then the watch fails
  // and the question is asked again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, names->selection), nullptr), &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return 0;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, owner->owner, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    if (!error) return owner->owner;
  }
  return 0;
}

bool XEmbedTrayWantsAlpha(XWindow manager) {
  const Names* names = Protocol();
  if (!names || manager == 0 || names->visual == XCB_ATOM_NONE) return false;
  xcb_connection_t* c = names->connection;
  ReplyPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, manager, names->visual, XCB_ATOM_VISUALID, 0, 1), nullptr),
      &std::free);
  if (!reply || reply->format != 32 || reply->value_len < 1) return false;
  const auto visual = *static_cast<const xcb_visualid_t*>(xcb_get_property_value(reply.get()));
  return DepthOfVisual(names->screen, visual) == 32;
}

void XEmbedRequestDock(XWindow manager, XWindow icon) {
  const Names* names = Protocol();
  if (!names || manager == 0 || icon == 0) return;
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = manager;
  request.type = names->opcode;
  request.data.data32[0] = XCB_CURRENT_TIME;
  request.data.data32[1] = kRequestDock;
  request.data.data32[2] = icon;
  // Checked: a tray that has just ended is no error worth a warning.
  std::free(xcb_request_check(names->connection,
                              xcb_send_event_checked(names->connection, 0, manager, XCB_EVENT_MASK_NO_EVENT,
                                                     reinterpret_cast<const char*>(&request))));
}

void XEmbedUseParentBackground(XWindow icon) {
  const Names* names = Protocol();
  if (!names || icon == 0) return;
  const std::uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
  xcb_change_window_attributes(names->connection, icon, XCB_CW_BACK_PIXMAP, &parentRelative);
  xcb_flush(names->connection);
}

QImage XEmbedParentBackground(XWindow icon, int width, int height) {
  const Names* names = Protocol();
  if (!names || icon == 0 || width <= 0 || height <= 0) return {};
  xcb_connection_t* c = names->connection;
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return {};
  // Cleared, the window shows what lies behind it; read in the same order.
  xcb_clear_area(c, 0, icon, 0, 0, 0, 0);
  ReplyPtr<xcb_get_image_reply_t> image(
      xcb_get_image_reply(c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, icon, 0, 0, static_cast<std::uint16_t>(width),
                                        static_cast<std::uint16_t>(height), ~0u),
                          nullptr),
      &std::free);
  // 24-bit colour in 32-bit pixels, as every true-colour server has it.
  if (!image || image->depth != 24 ||
      xcb_get_image_data_length(image.get()) < width * height * 4)
    return {};
  QImage pixels(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32);
  return pixels.copy();
}

XEmbedEventKind XEmbedClassify(const void* raw, XWindow manager, XWindow icon) {
  const Names* names = Protocol();
  if (!names || !raw) return XEmbedEventKind::Other;
  const auto* event = static_cast<const xcb_generic_event_t*>(raw);
  switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
      const auto* message = static_cast<const xcb_client_message_event_t*>(raw);
      if (message->format != 32) break;
      if (message->type == names->manager && message->window == names->root &&
          message->data.data32[1] == names->selection)
        return XEmbedEventKind::TrayAppeared;
      if (icon != 0 && message->window == icon && message->type == names->xembed &&
          message->data.data32[1] == kEmbeddedNotify)
        return XEmbedEventKind::Embedded;
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(raw);
      if (manager != 0 && destroyed->window == manager) return XEmbedEventKind::TrayGone;
      break;
    }
    case XCB_MAP_NOTIFY: {
      const auto* mapped = static_cast<const xcb_map_notify_event_t*>(raw);
      if (icon != 0 && mapped->window == icon && mapped->event == icon) return XEmbedEventKind::Embedded;
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* moved = static_cast<const xcb_reparent_notify_event_t*>(raw);
      if (icon != 0 && moved->window == icon && moved->event == icon)
        return moved->parent == names->root ? XEmbedEventKind::BackAtRoot : XEmbedEventKind::TakenIn;
      break;
    }
    default:
      break;
  }
  return XEmbedEventKind::Other;
}

}  // namespace framework
