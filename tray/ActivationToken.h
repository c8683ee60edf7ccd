#pragma once
// A host's activation token, handed to the window the activation opens, so
// that a desktop keeping new windows from taking the focus (KWin, sway and
// the like) lets this one have it. On Wayland, Qt hands XDG_ACTIVATION_TOKEN
// to the compositor when a window next asks to be activated, and takes it out
// of the environment; on X11 the next window shown within a few seconds
// carries it as _NET_STARTUP_ID, which the window manager reads at mapping.
#include <QString>

namespace tray {

// A window shown later than this after the activation is not its window.
inline constexpr int kActivationTokenLifeMs = 5000;

void HandOnActivationToken(const QString& token);

}  // namespace tray
