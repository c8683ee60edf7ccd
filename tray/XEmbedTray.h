#pragma once
// The freedesktop System Tray protocol on X11, as much of it as a tray icon
// needs: the window that manages the screen's tray (the owner of the selection
// _NET_SYSTEM_TRAY_S<screen>), the visual it asks its icons for, the request
// to dock a window, the background an icon paints over, and what the X server
// tells about trays and docked windows. All of it goes over Qt's own X
// connection; none of it touches D-Bus. Off X11 there is never a tray.
#include <cstdint>

#include <QImage>
#include <QRect>

namespace tray {

using XWindow = std::uint32_t;

// Whether the program talks to an X server, so that a tray can exist at all.
bool XEmbedPossible();

// The window managing the tray now, or 0. Once found it is watched, so that
// its end reaches the event filters (XEmbedEventKind::TrayGone).
XWindow XEmbedTrayManager();

// Whether that tray asks its icons for a visual with an alpha channel
// (_NET_SYSTEM_TRAY_VISUAL of depth 32): it blends them over its background
// itself then.
bool XEmbedTrayWantsAlpha(XWindow manager);

// Asks the tray to take the window (SYSTEM_TRAY_REQUEST_DOCK). The window
// stays unmapped: the tray maps it once it is in place.
void XEmbedRequestDock(XWindow manager, XWindow icon);

// The background the window shows wherever it is cleared: its parent's
// (ParentRelative) for trays that blend nothing, transparent for trays that
// blend (ALPHA: a window of depth 32).
void XEmbedSetBackground(XWindow icon, bool alpha);

// The window as the X server has it: the size the tray gave it, whatever
// other clients claim in events of their own making; its place in its parent.
struct XEmbedGeometry {
  QRect rect;  // empty once the window is gone
  int depth = 0;
  bool operator==(const XEmbedGeometry&) const = default;
};
XEmbedGeometry XEmbedWindowGeometry(XWindow icon);

// Where a picture goes in the window's middle, and what it goes over there:
// for a depth-24 window the tray's background as it shows through (black
// where it is off the screen, since nobody sees that part), nothing for a
// depth-32 one. Kept between drawings, so that a new picture in an unchanged
// slot costs no round trip to the server.
struct XEmbedBackdrop {
  XEmbedGeometry geometry;
  QSize pictureSize;
  QRect area;
  QImage behind;
  bool ready = false;
};
// Clears the window to its background and takes what shows through where a
// picture of PICTURE_SIZE (at most the window's size) goes. Not ready where
// nothing could be read (no part of the window on the screen): its next
// exposure draws it.
XEmbedBackdrop XEmbedClearForPicture(XWindow icon, const XEmbedGeometry& geometry, QSize pictureSize);
// Puts PICTURE (ARGB32, the backdrop's picture size) over the backdrop, in one
// request the server does not answer. Drawn by hand, not through Qt's backing
// store, so that a tray that resizes the window without end never makes Qt
// set up shared memory for each size. False where the backdrop is not ready.
bool XEmbedPut(XWindow icon, const XEmbedBackdrop& backdrop, const QImage& picture);
// What an X event (xcb_generic_event_t, as Qt's native event filters see
// them) means to an icon docked, or to be docked, in the tray of MANAGER.
enum class XEmbedEventKind {
  Other,
  TrayAppeared,  // a tray took the selection (MANAGER on the root window)
  TrayGone,      // the managing window was destroyed
  TakenIn,       // the tray put the icon into a window of its own
  Embedded,      // the tray says it holds the icon (XEMBED_EMBEDDED_NOTIFY), or mapped it
  BackAtRoot,    // the icon was handed back to the root window: its tray died
  Reshaped,      // the server moved or resized the icon
  Exposed,       // the server cleared part of the icon: it is to be drawn again
  Forged,        // a ConfigureNotify or Expose about the icon that a client made up: no truth in it
};
XEmbedEventKind XEmbedClassify(const void* event, XWindow manager, XWindow icon);

}  // namespace tray
