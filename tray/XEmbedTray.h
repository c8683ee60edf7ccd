#pragma once
// The freedesktop System Tray protocol on X11, as much of it as a tray icon
// needs: the window that manages the screen's tray (the owner of the selection
// _NET_SYSTEM_TRAY_S<screen>), the visual it asks its icons for, the request
// to dock a window, the background an icon paints over, and what the X server
// tells about trays and docked windows. All of it goes over Qt's own X
// connection; none of it touches D-Bus. Off X11 there is never a tray.
#include <cstdint>

#include <QImage>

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

// The window shows its parent's background wherever it is cleared
// (ParentRelative), for trays that blend nothing.
void XEmbedUseParentBackground(XWindow icon);
// The parent's background as it shows through the cleared window, in device
// pixels from its corner; a null image where it cannot be read.
QImage XEmbedParentBackground(XWindow icon, int width, int height);

// What an X event (xcb_generic_event_t, as Qt's native event filters see
// them) means to an icon docked, or to be docked, in the tray of MANAGER.
enum class XEmbedEventKind {
  Other,
  TrayAppeared,  // a tray took the selection (MANAGER on the root window)
  TrayGone,      // the managing window was destroyed
  TakenIn,       // the tray put the icon into a window of its own
  Embedded,      // the tray says it holds the icon (XEMBED_EMBEDDED_NOTIFY), or mapped it
  BackAtRoot,    // the icon was handed back to the root window: its tray died
};
XEmbedEventKind XEmbedClassify(const void* event, XWindow manager, XWindow icon);

}  // namespace tray
