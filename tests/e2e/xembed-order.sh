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

# "ID X" of each of the program's icons in the tray, left to right
embedded() { xwins "$APP_PID" | awk '$1 == "embedded" && $3 >= 16 && $3 <= 64 { print $2, $5 }' | sort -n -k2; }
icons_shown() { [ "$(embedded | wc -l)" -eq 4 ]; }
name_of() { xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= //p'; }
part_of() {
  case $(name_of "$1" _NET_WM_NAME) in
    '"Auslagerungsdatei'*) echo swap ;;
    '"Systemresourcen'*) echo res ;;
    '"Hauptspeicher'*) echo ram ;;
    '"Prozessor'*) echo cpu ;;
    *) echo "?" ;;
  esac
}
# the icons' order, read once the tray has laid them out (the same twice in a row)
ORDER=""
read_order() {
  local last="" now
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    now=$(embedded | paste -sd ' ')
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.3
  done
  ORDER=$(embedded | while read -r id _; do part_of "$id"; done | paste -sd ' ')
}
# dock requests the program made so far (its tray trace)
docks() { grep -c 'asks the tray .* to dock' "$RUN/$1/stderr.log"; }
TRACE=(QT_LOGGING_RULES=lumitrax.tray.debug=true)

# icons_in_order PREFIX NAME DOCKS: four icons, in the order expected, after
# DOCKS dock requests in all
icons_in_order() {
  check "$1four icons in the tray" wait_for 15 icons_shown || { shot "$2-missing"; return; }
  read_order
  check_eq "$1in the order $EXPECTED" "$EXPECTED" "$ORDER"
  check_eq "$1each icon docked once" "$3" "$(docks "$2")"
}

# Names: WM_NAME, _NET_WM_NAME and WM_CLASS of each icon window.
NAMES=$'swap "Auslagerungsdatei – Lumitrax" "lumitrax-swap"
res "Systemresourcen – Lumitrax" "lumitrax-res"
ram "Hauptspeicher – Lumitrax" "lumitrax-ram"
cpu "Prozessor – Lumitrax" "lumitrax-cpu"'
window_names() {
  local id part
  embedded | while read -r id _; do
    part=$(part_of "$id")
    [ "$(name_of "$id" WM_NAME)" = "$(name_of "$id" _NET_WM_NAME)" ] || echo "$part: WM_NAME $(name_of "$id" WM_NAME)"
    echo "$part $(name_of "$id" _NET_WM_NAME) $(name_of "$id" WM_CLASS | cut -d, -f1)"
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
wait_for 15 icons_shown
for restart in 1 2; do
  stop_panel
  start_panel || exit 1
  icons_in_order "tray restart $restart: " restarts $((4 * (restart + 1)))
done
stop_program
sni_finish
