#!/usr/bin/env bash
# The XEmbed icons' order and names on icewm, lxpanel and tint2: the program
# started after the tray, before it (autostart at login: three times), and
# under a tray that restarts twice. Every time the four icons show in one
# order, the tray's order for icons docked in the order of the tick (tint2
# sorts them by name); each tray start takes each icon once (a new window
# for an icon means it was docked twice); each icon window is named after its
# part. Without PANEL, runs itself for each of the three.
# Usage: tests/e2e/xembed-order.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: xembed-order.sh path/to/lumitrax}")
if [ -z "${PANEL-}" ]; then
  status=0
  for panel in icewm lxpanel tint2; do
    echo "# $panel"
    PANEL=$panel bash "$0" "$PROGRAM" || status=1
  done
  exit "$status"
fi
source "$here/hosts/flow.sh"

case $PANEL in
  icewm)
    hosts_session "xembed-order-icewm" icewm
    mkdir -p "$RUN/icewm"
    printf 'TaskBarShowClock=0\nTaskBarShowCPUStatus=0\nTaskBarShowMEMStatus=0\nTaskBarShowNetStatus=0\nTaskBarShowMailboxStatus=0\n' \
      >"$RUN/icewm/preferences"
    PANEL_COMMAND=(env ICEWM_PRIVCFG="$RUN/icewm" icewm)
    # icewm puts the newest icon first
    EXPECTED="cpu ram res swap"
    ;;
  lxpanel)
    hosts_session "xembed-order-lxpanel" openbox lxpanel
    start_wm openbox
    PANEL_COMMAND=(lxpanel --profile default)
    EXPECTED="swap res ram cpu"
    ;;
  tint2)
    hosts_session "xembed-order-tint2" openbox tint2
    start_wm openbox
    cp /etc/xdg/tint2/tint2rc "$RUN/tint2rc"
    PANEL_COMMAND=(tint2 -c "$RUN/tint2rc")
    # systray_sort = ascending: by the windows' names
    EXPECTED="swap ram cpu res"
    ;;
  *) echo "xembed-order: PANEL is icewm, lxpanel or tint2"; exit 1 ;;
esac

# Names: WM_NAME, _NET_WM_NAME and WM_CLASS of each icon window.
NAMES=$'swap "Auslagerungsdatei – Lumitrax" "lumitrax-swap"
res "Systemresourcen – Lumitrax" "lumitrax-res"
ram "Hauptspeicher – Lumitrax" "lumitrax-ram"
cpu "Prozessor – Lumitrax" "lumitrax-cpu"'
window_names() {
  local id part name
  embedded_icons | while read -r id _; do
    part=$(part_of "$id")
    name=$(window_name "$id" _NET_WM_NAME)
    [ "$(window_name "$id" WM_NAME)" = "$name" ] || echo "$part: WM_NAME $(window_name "$id" WM_NAME)"
    echo "$part $name $(window_name "$id" WM_CLASS | cut -d, -f1)"
  done | sort -k1,1 | paste -sd ' '
}

start_panel || exit 1
start_program normal "${TRACE[@]}"
icons_in_order "started after the tray: " normal 4
check_eq "each icon window is named after its part (WM_NAME, _NET_WM_NAME, WM_CLASS)" \
  "$(sort -k1,1 <<<"$NAMES" | paste -sd ' ')" "$(window_names)"
stop_program

for start in 1 2 3; do
  stop_panel
  start_program "late$start" "${TRACE[@]}"
  sleep 1
  start_panel || exit 1
  icons_in_order "late tray, start $start: " "late$start" 4
  stop_program
done

start_program restarts "${TRACE[@]}"
wait_for 15 icons_shown 4
for restart in 1 2; do
  stop_panel
  start_panel || exit 1
  icons_in_order "tray restart $restart: " restarts $((4 * (restart + 1)))
done
stop_program
sni_finish
