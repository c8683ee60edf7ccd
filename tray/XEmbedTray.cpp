/*
 * Carries out the X11 side of the tray protocol over the current session's xcb connection. Every
 * entry point goes through Protocol() first, which asks once per connection for the root window's
 * structure events so that a new tray's announcement reaches the event filters. XEmbedTrayManager
 * finds the selection owner and watches it. Docking, background and geometry are single requests.
 * Drawing has two steps: XEmbedClearForPicture reads the backdrop once per slot, and XEmbedPut
 * lays each picture over it. XEmbedClassify sorts the events Qt passes on.
 */
#include "tray/XEmbedTray.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QPainter>

#include "tray/x11/X11Connection.h"

namespace tray {

namespace {

using x11::Owned;

// The session with the root window's structure events asked for: a new tray
// says so to the root window's structure listeners. Qt listens there
// already, which is kept as it is.
const x11::Session* Protocol() {
  const x11::Session* session = x11::CurrentSession();
  if (!session) return nullptr;
  // Remembers the connection already set up; only a different connection pointer repeats the round
  // trip.
  static xcb_connection_t* watched = nullptr;
  if (watched != session->connection) {
    xcb_connection_t* c = session->connection;
    auto attributes = Owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, session->root), nullptr));
    // The bit is ORed into the mask this client already has on the root, so the events Qt asked
    // for stay selected; if the bit is there already, nothing is sent.
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
      const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c, session->root, XCB_CW_EVENT_MASK, &mask);
    }
    watched = c;
  }
  return session;
}

// Walks every depth the screen allows and every visual under it. It returns 0 for a visual not on
// this screen, so such a tray counts as wanting no alpha.
int DepthOfVisual(const xcb_screen_t* screen, xcb_visualid_t visual) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
      if (visuals.data->visual_id == visual) return depths.data->depth;
  return 0;
}

// _NET_SYSTEM_TRAY_OPCODE messages to the tray.
enum class TrayOpcode : std::uint32_t { RequestDock = 0 };
// _XEMBED messages from the embedder.
enum class XEmbedMessage : std::uint32_t { EmbeddedNotify = 0 };

}  // namespace

bool XEmbedPossible() { return x11::CurrentSession() != nullptr; }

XWindow XEmbedTrayManager() {
  const x11::Session* session = Protocol();
  if (!session || session->atoms.traySelection == XCB_ATOM_NONE) return 0;
  xcb_connection_t* c = session->connection;
  // A tray may end between the question and the watch; then the watch fails
  // and the question is asked again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto owner = Owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, session->atoms.traySelection), nullptr));
    // No owner means no tray, and there is nothing to watch.
    if (!owner || owner->owner == XCB_WINDOW_NONE) return 0;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The checked request brings the error for a window that has already gone back here, instead
    // of to the event loop; unique_ptr frees it.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, owner->owner, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    if (!error) return owner->owner;
  }
  // Three failed attempts in a row are treated as no tray.
  return 0;
}

bool XEmbedTrayWantsAlpha(XWindow manager) {
  const x11::Session* session = Protocol();
  if (!session || manager == 0 || session->atoms.trayVisual == XCB_ATOM_NONE) return false;
  xcb_connection_t* c = session->connection;
  // Reads a single 32-bit VISUALID item from offset 0 of the manager's property.
  auto reply = Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, manager, session->atoms.trayVisual, XCB_ATOM_VISUALID, 0, 1), nullptr));
  // Format and length are checked before the value is dereferenced; a missing or malformed
  // property means no alpha.
  if (!reply || reply->format != 32 || reply->value_len < 1) return false;
  const auto visual = *static_cast<const xcb_visualid_t*>(xcb_get_property_value(reply.get()));
  return DepthOfVisual(session->screen, visual) == 32;
}

void XEmbedRequestDock(XWindow manager, XWindow icon) {
  const x11::Session* session = Protocol();
  if (!session || manager == 0 || icon == 0) return;
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = manager;
  request.type = session->atoms.trayOpcode;
  // The opcode message layout is time, opcode, then the window to dock in data32[2].
  request.data.data32[0] = XCB_CURRENT_TIME;
  request.data.data32[1] = static_cast<std::uint32_t>(TrayOpcode::RequestDock);
  request.data.data32[2] = icon;
  // Checked: a tray that has just ended is no error worth a warning.
  std::free(xcb_request_check(session->connection,
                              xcb_send_event_checked(session->connection, 0, manager, XCB_EVENT_MASK_NO_EVENT,
                                                     reinterpret_cast<const char*>(&request))));
}

void XEmbedSetBackground(XWindow icon, bool alpha) {
  const x11::Session* session = Protocol();
  if (!session || icon == 0) return;
  // For alpha the window's background is pixel 0, all channels zero on a depth-32 window.
  // Otherwise it is ParentRelative, so clearing shows the tray's own background through.
  const std::uint32_t background = alpha ? 0u : std::uint32_t{XCB_BACK_PIXMAP_PARENT_RELATIVE};
  xcb_change_window_attributes(session->connection, icon, alpha ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP,
                               &background);
  // The change expects no reply, so the flush sends it now rather than with a later request.
  xcb_flush(session->connection);
}

XEmbedGeometry XEmbedWindowGeometry(XWindow icon) {
  const x11::Session* session = Protocol();
  if (!session || icon == 0) return {};
  xcb_connection_t* c = session->connection;
  xcb_generic_error_t* error = nullptr;
  // Passing an error pointer returns a failure here, where it is freed, instead of reporting it
  // through the event loop. A destroyed window gives a null reply and so an empty geometry.
  auto geometry = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, icon), &error));
  std::free(error);
  if (!geometry) return {};
  return {QRect(geometry->x, geometry->y, geometry->width, geometry->height), geometry->depth};
}

namespace {

// The part of AREA (in the window's pixels) that lies on the screen: only
// that part can be read back.
QRect OnScreen(const x11::Session& session, XWindow icon, const QRect& area) {
  xcb_connection_t* c = session.connection;
  xcb_generic_error_t* error = nullptr;
  auto at = Owned(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, icon, session.root, 0, 0), &error));
  std::free(error);
  if (!at) return {};
  // The icon's origin in root coordinates is negated to give the screen in the window's
  // coordinates. Example: the icon at (1900,5) on a 1920-wide screen gives a screen rect starting
  // at x=-1900, so a 22-wide area at x=0 is cut to width 20.
  const QRect screen(-at->dst_x, -at->dst_y, session.screen->width_in_pixels, session.screen->height_in_pixels);
  return area & screen;
}

// What shows through the cleared window in AREA, as 24-bit colour in 32-bit
// pixels (as every true-colour server has it); a null image where it cannot
// be read.
QImage ReadBack(xcb_connection_t* c, XWindow icon, const QRect& area) {
  xcb_generic_error_t* error = nullptr;
  auto image = Owned(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, icon, static_cast<std::int16_t>(area.x()),
                    static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                    static_cast<std::uint16_t>(area.height()), ~0u),
      &error));
  std::free(error);
  // The reply must be depth 24 with at least 4 bytes per pixel and no row padding; 22x22 needs
  // 1936 bytes. copy() is needed because the pixels belong to the reply, which is freed on return.
  if (!image || image->depth != 24 || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
    return {};
  return QImage(xcb_get_image_data(image.get()), area.width(), area.height(), area.width() * 4,
                QImage::Format_RGB32)
      .copy();
}

}  // namespace

XEmbedBackdrop XEmbedClearForPicture(XWindow icon, const XEmbedGeometry& geometry, QSize pictureSize) {
  XEmbedBackdrop backdrop;
  backdrop.geometry = geometry;
  backdrop.pictureSize = pictureSize;
  const x11::Session* session = Protocol();
  // Every early return gives a backdrop that is not ready but keeps the geometry and picture size,
  // so XEmbedPut refuses it.
  if (!session || icon == 0 || geometry.rect.isEmpty() || pictureSize.isEmpty()) return backdrop;
  if (geometry.depth != 24 && geometry.depth != 32) return backdrop;
  xcb_connection_t* c = session->connection;
  // Pixels are read and written as 32-bit words in QImage's layout, which is only taken to match a
  // server with LSB-first image byte order.
  if (xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return backdrop;
  const QSize size = pictureSize.boundedTo(geometry.rect.size());
  // The picture is centred, with odd remainders rounded down. Example: a 30x24 slot with a 22x22
  // picture gives the area (4,1,22,22).
  backdrop.area = QRect(
      QPoint((geometry.rect.width() - size.width()) / 2, (geometry.rect.height() - size.height()) / 2), size);
  // Cleared, the window shows its background again wherever the picture
  // does not cover it: after a resize, around the picture.
  xcb_clear_area(c, 0, icon, 0, 0, 0, 0);
  // A depth-32 window needs no readback because the tray blends it, so its backdrop stays without
  // a 'behind' image.
  if (geometry.depth == 24) {
    const QRect visible = OnScreen(*session, icon, backdrop.area);
    const QImage shown = visible.isEmpty() ? QImage() : ReadBack(c, icon, visible);
    if (shown.isNull()) return backdrop;
    backdrop.behind = QImage(size, QImage::Format_RGB32);
    // Off-screen parts stay black; the visible part is painted at its offset inside the area.
    backdrop.behind.fill(Qt::black);
    QPainter(&backdrop.behind).drawImage(visible.topLeft() - backdrop.area.topLeft(), shown);
  }
  backdrop.ready = true;
  return backdrop;
}

bool XEmbedPut(XWindow icon, const XEmbedBackdrop& backdrop, const QImage& picture) {
  const x11::Session* session = Protocol();
  if (!session || icon == 0 || !backdrop.ready || picture.isNull()) return false;
  xcb_connection_t* c = session->connection;
  QImage canvas;
  if (backdrop.geometry.depth == 32) {
    // The picture is cropped to the area's size so that the canvas matches the rectangle being
    // put.
    canvas = picture.copy(QRect(QPoint(), backdrop.area.size())).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    // For depth 24, the picture is painted over a copy of the saved backdrop at (0,0), so the
    // canvas is exactly the area's size.
    canvas = backdrop.behind.copy();
    QPainter(&canvas).drawImage(0, 0, picture);
  }
  // A throwaway GC serves this one put and is freed right after it; none of these requests expects
  // a reply.
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, icon, 0, nullptr);
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, icon, gc, static_cast<std::uint16_t>(canvas.width()),
                static_cast<std::uint16_t>(canvas.height()), static_cast<std::int16_t>(backdrop.area.x()),
                static_cast<std::int16_t>(backdrop.area.y()), 0, static_cast<std::uint8_t>(backdrop.geometry.depth),
                static_cast<std::uint32_t>(canvas.sizeInBytes()), canvas.constBits());
  xcb_free_gc(c, gc);
  xcb_flush(c);
  return true;
}

XEmbedEventKind XEmbedClassify(const void* raw, XWindow manager, XWindow icon) {
  const x11::Session* session = Protocol();
  if (!session || !raw) return XEmbedEventKind::Other;
  const auto* event = static_cast<const xcb_generic_event_t*>(raw);
  // The high bit marks an event sent by another client through SendEvent. It is masked out to find
  // the type, then read again below to tell forged Configure and Expose events.
  switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
      const auto* message = static_cast<const xcb_client_message_event_t*>(raw);
      if (message->format != 32) break;
      // A MANAGER message on the root whose data32[1] is the tray selection is a tray announcing
      // itself.
      if (message->type == session->atoms.manager && message->window == session->root &&
          message->data.data32[1] == session->atoms.traySelection)
        return XEmbedEventKind::TrayAppeared;
      if (icon != 0 && message->window == icon && message->type == session->atoms.xembed &&
          message->data.data32[1] == static_cast<std::uint32_t>(XEmbedMessage::EmbeddedNotify))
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
      // mapped->event == icon keeps only the copy delivered through the icon's own structure mask,
      // not copies reported to a parent.
      if (icon != 0 && mapped->window == icon && mapped->event == icon) return XEmbedEventKind::Embedded;
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configured = static_cast<const xcb_configure_notify_event_t*>(raw);
      if (icon != 0 && configured->window == icon)
        return (event->response_type & 0x80) ? XEmbedEventKind::Forged : XEmbedEventKind::Reshaped;
      break;
    }
    case XCB_EXPOSE: {
      const auto* exposed = static_cast<const xcb_expose_event_t*>(raw);
      if (icon != 0 && exposed->window == icon)
        return (event->response_type & 0x80) ? XEmbedEventKind::Forged : XEmbedEventKind::Exposed;
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* moved = static_cast<const xcb_reparent_notify_event_t*>(raw);
      // A parent that is the root means the icon was handed back; any other parent is a tray's
      // window taking it in.
      if (icon != 0 && moved->window == icon && moved->event == icon)
        return moved->parent == session->root ? XEmbedEventKind::BackAtRoot : XEmbedEventKind::TakenIn;
      break;
    }
    default:
      break;
  }
  return XEmbedEventKind::Other;
}

}  // namespace tray
