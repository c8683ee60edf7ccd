#pragma once
// Keeping the program's modal windows and boxes reachable: they have no
// taskbar button and the tray turns its menus away while they are open, so a
// window that went behind another or was minimised would be lost to the user.
class QWidget;

namespace framework {

// Restores the window if it is minimised, raises it and gives it the focus.
void BringWindowToFront(QWidget* window);

// From now on a minimise of the window (by the window manager) is undone at once.
void KeepRestored(QWidget* window);

}  // namespace framework
