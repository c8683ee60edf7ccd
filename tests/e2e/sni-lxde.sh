#!/usr/bin/env bash
# End-to-end checks in LXDE: lxpanel 0.10 with its default profile and
# openbox, under Xvfb with a private session bus. lxpanel's tray hosts
# classic (XEmbed) icons only, and LXDE has no StatusNotifierWatcher, so the
# program shows XEmbed icons: four of them, a double click opens the settings
# window, no empty menu while it is open, "Beenden" from the program's menu
# ends it with exit code 0; a program started before the panel ends up in it.
# With PANEL=tint2 the same on tint2 17 (its default configuration).
# Usage: tests/e2e/sni-lxde.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-lxde.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
SNI=0
PANEL=${PANEL:-lxpanel}

if [ "$PANEL" = tint2 ]; then
  hosts_session xembed-tint2 openbox tint2
  start_wm openbox
  cp /etc/xdg/tint2/tint2rc "$RUN/tint2rc"
  PANEL_COMMAND=(tint2 -c "$RUN/tint2rc")
else
  hosts_session sni-lxde openbox lxpanel
  start_wm openbox
  PANEL_COMMAND=(lxpanel --profile default)
fi

gcc -O -o "$RUN/tray-owner" "$here/tray-owner.c" -lxcb || { echo "tray-owner did not build"; exit 1; }
tray_up() { "$RUN/tray-owner"; }
PANEL_PID=""
start_panel() {
  "${PANEL_COMMAND[@]}" >>"$RUN/panel.log" 2>&1 &
  PANEL_PID=$!
  SNI_PIDS+=("$PANEL_PID")
  wait_for 20 tray_up || { echo "$PANEL: no system tray came up"; return 1; }
}
stop_panel() {
  kill "$PANEL_PID"
  wait_for 15 process_gone "$PANEL_PID"
  wait_for 15 eval '! tray_up'
}
# the program's icons: its windows embedded in the tray
tray_icons() { xwins "$APP_PID" | awk '$1 == "embedded" && $3 >= 16 && $3 <= 64 { print $5 + int($3 / 2), $6 + int($4 / 2) }' | sort -n; }
icons() { tray_icons | cut -d' ' -f1; }
icon_y() { tray_icons | head -1 | cut -d' ' -f2; }

check_first_start
check_late_start
sni_finish
