#pragma once
// Window-manager hints that Qt does not set by itself, sent straight to the X
// server. Off X11 (offscreen, Wayland) every call does nothing.
#include <cstdint>

namespace tray {

// Adds or removes _NET_WM_STATE_SKIP_TASKBAR. A window about to be mapped gets
// it in its _NET_WM_STATE property; a mapped one through the window manager
// (a _NET_WM_STATE client message to the root window), as EWMH asks.
void X11SetSkipTaskbar(std::uintptr_t window, bool skip, bool mapped);

}  // namespace tray
