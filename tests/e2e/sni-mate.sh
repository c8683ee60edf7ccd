#!/usr/bin/env bash
# End-to-end checks in MATE: mate-panel 1.27 in its default layout, whose
# notification area (an applet in a process of its own, started by the bus)
# hosts the items and draws their exported menu, with icewm, under Xvfb with a
# private session bus. Four icons, the same order every time, a left click opens
# the settings window, no empty menu while it is open, "Beenden" from the
# applet's menu ends the program with exit code 0; a program started before
# the panel ends up in it; the figures are in each tooltip's title; a double
# click (Activate for each click) and OK 0.3 s later leave no window behind.
# Usage: tests/e2e/sni-mate.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-mate.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
SNI=1 ORDER_BUTTON=2 ORDER_MEMBER=SecondaryActivate  # a middle click
# The applet's watcher lists the newest item first and the applet places it first.
WATCHER_ORDER="cpu ram res swap" HOST_ORDER="cpu ram res swap"

hosts_session sni-mate icewm mate-panel
start_wm icewm
watch_calls

PANEL_PID="" APPLET_PID=""
start_panel() {
  mate-panel >>"$RUN/panel.log" 2>&1 &
  PANEL_PID=$!
  SNI_PIDS+=("$PANEL_PID")
  wait_for 20 host_up || { echo "mate-panel's notification area hosts no StatusNotifierItems"; return 1; }
  APPLET_PID=$(bus_pid org.mate.panel.applet.NotificationAreaAppletFactory)
  SNI_PIDS+=("$APPLET_PID")
  wait_for 10 eval '[ -n "$(panel_strip)" ]'
}
stop_panel() {
  kill "$PANEL_PID"  # the applets end with it
  wait_for 15 process_gone "$PANEL_PID"
  wait_for 15 process_gone "$APPLET_PID"
  wait_for 15 watcher_gone
}
# "Y H" of the top panel (25 px)
panel_strip() { xwins | awk -v p="$PANEL_PID" '$1 == "client" && $7 == p && $3 > 500 && $6 < 100 { print $6, $4; exit }'; }
icons() { local y h; read -r y h < <(panel_strip); gauge_columns "$y" "$h" 0 1024; }
icon_y() { local y h; read -r y h < <(panel_strip); echo $((y + h / 2)); }
host_menus() { popups | awk -v p="$APPLET_PID" '$5 == p'; }

check_first_start
check_late_start
check_ok_after_double_click
sni_finish
