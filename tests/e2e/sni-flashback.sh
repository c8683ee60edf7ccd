#!/usr/bin/env bash
# End-to-end checks in GNOME Flashback as Debian 12 sets it up: gnome-flashback
# 3.46 owns the StatusNotifierWatcher, gnome-panel's default layout holds only
# the classic (XEmbed) notification area, so nothing draws the items; openbox
# stands in for metacity. Under Xvfb with a private session bus: four icons in
# the notification area, a double click opens the settings window, no empty
# menu while it is open, "Beenden" from the program's menu ends it with exit
# code 0; the icons come back after panel restarts; a program started before
# the panel ends up in it.
# Usage: tests/e2e/sni-flashback.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-flashback.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
SNI=0

hosts_session sni-flashback openbox gnome-flashback gnome-panel
start_wm openbox

gnome-flashback >"$RUN/flashback.log" 2>&1 &
SNI_PIDS+=($!)
FLASHBACK_PID=$!
wait_for 30 eval 'bus status org.kde.StatusNotifierWatcher >/dev/null' || { echo "gnome-flashback owns no watcher"; exit 1; }
check_eq "gnome-flashback owns the watcher" "$FLASHBACK_PID" "$(bus_pid org.kde.StatusNotifierWatcher)"

PANEL=gnome-panel PANEL_COMMAND=(gnome-panel) PANEL_WAIT=30

check "... and no host is registered with it" eval '! host_up'
check_first_start
check_restarts "${RESTARTS:-3}"
check_late_start
sni_finish
