#!/usr/bin/env bash
# End-to-end checks in Budgie 10.7: budgie-panel in its default layout, whose
# "System Tray" applet is an XEmbed tray, with openbox in place of budgie-wm,
# under Xvfb with a private session bus. Budgie runs no StatusNotifierWatcher,
# so the program shows XEmbed icons. Each time (the panel first, three panel
# restarts under the running program, the program before the panel) the
# four icons show in the tray's order for icons docked in the order of the
# tick (newest first), each docked once, with their pictures on the screen;
# the icon windows are named after their parts; a double click opens the
# settings window, no empty menu while it is open, "Beenden" from the
# program's menu ends it with exit code 0. The panel needs a system bus: a
# stand-in without services.
# Usage: tests/e2e/sni-budgie.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-budgie.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
source "$here/hosts/xembed-icons.sh"
SNI=0
# the tray puts the newest icon first
EXPECTED="cpu ram res swap"

hosts_session xembed-budgie openbox budgie-panel
export XDG_CURRENT_DESKTOP=Budgie:GNOME
# A stand-in system bus without services: without any, the panel's power
# indicator (upower) crashes it at start.
start_system_bus "$RUN" || exit 1
start_wm openbox
PANEL=budgie-panel PANEL_WAIT=60
PANEL_COMMAND=(budgie-panel)

keys_reach_no_window  # not even with the panel ended

start_panel || exit 1
start_program first "${TRACE[@]}"
four_icons_appear ""
icons_as_ticked "" first 4
check_eq "each icon window is named after its part (WM_NAME, _NET_WM_NAME, WM_CLASS)" "$ICON_WINDOW_NAMES" "$(window_names)"
check_gestures

start_program restarts "${TRACE[@]}"
wait_for 15 icons_shown 4
for restart in 1 2 3; do
  stop_panel
  start_panel || exit 1
  four_icons_appear "panel restart $restart: "
  icons_as_ticked "panel restart $restart: " restarts $((4 * (restart + 1)))
done
stop_program

stop_panel
start_program early "${TRACE[@]}"
sleep 2
start_panel || exit 1
four_icons_appear "started before the panel: "
icons_as_ticked "started before the panel: " early 4
check_open_and_end
sni_finish
