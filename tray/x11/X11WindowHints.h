#pragma once
// Window-manager hints that Qt does not set by itself, sent straight to the X
// server. Off X11 (offscreen, Wayland) every call does nothing.
#include <cstdint>
#include <string_view>

namespace tray {

// Adds or removes _NET_WM_STATE_SKIP_TASKBAR. A window about to be mapped gets
// it in its _NET_WM_STATE property; a mapped one through the window manager
// (a _NET_WM_STATE client message to the root window), as EWMH asks.
void X11SetSkipTaskbar(std::uintptr_t window, bool skip, bool mapped);

// Names the window TITLE (WM_NAME and _NET_WM_NAME, UTF-8) and gives it the
// instance INSTANCE in WM_CLASS, its class kept as Qt set it. Empty parts are
// left as they are.
void X11SetWindowName(std::uintptr_t window, std::string_view instance, std::string_view title);

}  // namespace tray
