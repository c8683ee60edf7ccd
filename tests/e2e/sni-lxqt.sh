#!/usr/bin/env bash
# End-to-end checks in LXQt: lxqt-panel 1.2 in its default configuration (its
# "Status Notifier" plugin hosts the items and draws their exported menu; its
# XEmbed "System Tray" plugin shows nothing here) with openbox, under Xvfb with
# a private session bus. Four icons in the order of the icons, a left click
# opens the settings window, no empty menu while it is open, "Beenden" from
# the panel's menu ends the program with exit code 0; the order stays after
# panel restarts; a program started before the panel ends up in it; each
# item's tooltip title holds its figures (the panel shows the title alone); a
# double click (the panel sends Activate for each click) and OK 0.3 s later
# leave no settings window behind.
# Usage: tests/e2e/sni-lxqt.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-lxqt.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
SNI=1 ORDER_BUTTON=2 ORDER_MEMBER=SecondaryActivate  # a middle click

hosts_session sni-lxqt openbox lxqt-panel
start_wm openbox
watch_calls

PANEL_PID=""
start_panel() {
  # as startlxqt sets it: without /usr/share the panel finds no theme and no default layout
  XDG_CONFIG_DIRS=/etc:/etc/xdg:/usr/share lxqt-panel >>"$RUN/panel.log" 2>&1 &
  PANEL_PID=$!
  SNI_PIDS+=("$PANEL_PID")
  wait_for 20 host_up || { echo "lxqt-panel hosts no StatusNotifierItems"; return 1; }
  wait_for 10 eval '[ -n "$(panel_strip)" ]'
}
stop_panel() {
  kill "$PANEL_PID"
  wait_for 15 process_gone "$PANEL_PID"
  wait_for 15 watcher_gone
}
# "Y H" of the panel (at the bottom, 32 px)
panel_strip() { xwins | awk -v p="$PANEL_PID" '$1 == "client" && $7 == p && $3 > 500 { print $6, $4; exit }'; }
icons() { local y h; read -r y h < <(panel_strip); gauge_columns "$y" "$h" 0 1024; }
icon_y() { local y h; read -r y h < <(panel_strip); echo $((y + h / 2)); }
host_menus() { popups | awk -v p="$PANEL_PID" '$5 == p'; }

check_first_start
check_restarts "${RESTARTS:-3}"
check_late_start
check_ok_after_double_click
sni_finish
