#pragma once
// Whether the program talks to an X server. Off X11 (offscreen, Wayland)
// every X11 call of the program does nothing.
namespace tray {

// Whether Qt's connection is to an X server.
bool X11Available();

// Whether an X server answers at $DISPLAY, tried on a connection of its own
// before Qt makes one (Qt ends the process when it cannot connect).
bool X11DisplayAnswers();

// Whether Qt's connection to the X server has broken (the server ended); Qt
// ends the process with exit() then.
bool X11ConnectionBroken();

}  // namespace tray
