#!/usr/bin/env bash
# End-to-end checks on Wayland: sway (headless) with swaybar's tray, which
# hosts StatusNotifierItems; the program runs on Qt's Wayland platform. The
# program starts before the bar (autostart at login); then: four items told
# apart, a click opens the settings window, a right click (swaybar asks the
# item for its menu) brings a small floating menu, not a window over the whole
# screen, and its "Beenden" ends the program.
# sway refuses to run as root: run as root, the checks run as nobody.
# Usage: tests/e2e/sni-sway.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
source "$here/sni/lib.sh"

if [ -z "${SNI_SWAY_RUN-}" ]; then
  PROGRAM=$(readlink -f "${1:?usage: sni-sway.sh path/to/lumitrax}")
  for tool in sway swaybar grim wayland-scanner gcc pkg-config dbus-daemon busctl gdbus jq convert; do
    command -v "$tool" >/dev/null || { echo "sni-sway: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
  done
  RUN=$(mktemp -d /tmp/lumitrax-sni-sway.XXXXXX)
  trap 'rm -rf "$RUN"' EXIT
  mkdir -p "$RUN/app" "$RUN/bin"
  cp "$PROGRAM" "$RUN/app/lumitrax"
  printf '%s' "$ALL_ON" >"$RUN/app/Quobal.ini"
  build_vptr "$RUN/bin" || { echo "sni-sway: cannot build the virtual pointer"; exit 1; }
  rerun_in_run_folder "$here/sni-sway.sh" "$RUN" SNI_SWAY_RUN
fi

# ---- from here on as the user that owns the run folder ---------------------------------
RUN=$SNI_SWAY_RUN
sway_session
trap 'adopt_own_clients; sni_cleanup' EXIT
start_bus "$RUN" || exit 1

# the bar waits for a word from this script: the program comes first
cat >"$RUN/bar.sh" <<EOF
#!/bin/sh
for i in \$(seq 600); do [ -e "$RUN/go-bar" ] && exec swaybar "\$@"; sleep 0.1; done
EOF
chmod +x "$RUN/bar.sh"
cat >"$RUN/sway.conf" <<EOF
output HEADLESS-1 resolution 1024x768 position 0 0
output * bg #404040 solid_color
default_border normal
focus_follows_mouse no
bar {
  position top
  font monospace 10
  swaybar_command $RUN/bar.sh
  colors {
    background #202020
  }
  tray_output *
  tray_padding 2
}
EOF
start_sway "$RUN/sway.conf" || exit 1
read -r W H < <(swaymsg -t get_outputs | jq -r '.[0].rect | "\(.width) \(.height)"')
start_pointer "$RUN/bin/vptr" "$W" "$H" || exit 1

QT_QPA_PLATFORM=wayland "$RUN/app/lumitrax" >"$RUN/app.log" 2>&1 &
APP_PID=$!
SNI_PIDS+=("$APP_PID")
sleep 2
check "the program keeps running without a tray" kill -0 "$APP_PID"
touch "$RUN/go-bar"
wait_for 10 host_up || { echo "swaybar hosts no StatusNotifierItems"; exit 1; }
check "started before the bar, its four items appear once the bar is up" wait_for 15 has_items 4
check "the four items have four distinct Ids" four_distinct_ids

# --- the icons in the bar (#202020; anything else in its right half is tray) ----------------
app_windows() {  # the program's windows in sway's tree: "W H X Y floating|tiled"
  swaymsg -t get_tree | jq -r --argjson p "$APP_PID" '.. | objects | select(.pid? == $p) |
    "\(.rect.width) \(.rect.height) \(.rect.x) \(.rect.y) \(if .type == "floating_con" then "floating" else "tiled" end)"'
}
no_app_window() { [ -z "$(app_windows)" ]; }
vp move $((W / 2)) $((H - 40))
sleep 0.5
grim "$RUN/bar.png"
BH=$(convert "$RUN/bar.png" -crop "1x60+$((W - 1))+0" +repage txt:- | awk -F'[,: ]+' 'NR > 1 && index($0, "#202020") == 0 { print $2; exit }')
BH=${BH:-23}
ICON_X=$(convert "$RUN/bar.png" -crop "$((W / 2))x$((BH - 2))+$((W / 2))+1" +repage txt:- |
  awk -F'[,: ]+' -v x0=$((W / 2)) 'NR > 1 && index($0, "#202020") == 0 { if ($1 < m || m == "") m = $1 } END { print x0 + m + 8 }')
Y=$((BH / 2))

vp move "$ICON_X" "$Y"; vp click left
check "a click on an icon opens the settings window" wait_for 15 eval '[ -n "$(app_windows)" ]'
sleep 0.5
grim "$RUN/settings.png"
check "the settings window is on the screen (screenshot)" test -s "$RUN/settings.png"
note "settings window: $(app_windows)"
wtype -s 300 -k Return 2>/dev/null
check "OK closes it" wait_for 15 no_app_window

vp move "$ICON_X" "$Y"; vp click right
check "a right click brings the program's menu" wait_for 15 eval '[ -n "$(app_windows)" ]'
sleep 0.3
read -r mw mh mx my kind < <(app_windows | head -1)
grim "$RUN/menu.png"
note "menu: ${mw}x$mh+$mx+$my $kind (output ${W}x$H)"
check "the menu is a small floating window, not one over the whole screen" \
  test "$kind" = floating -a "$mw" -lt $((W / 2)) -a "$mh" -lt $((H / 2))
# its last line of text is Beenden
last_row=$(convert "$RUN/menu.png" -crop "$((mw - 20))x$((mh - 4))+$((mx + 10))+$((my + 2))" +repage -colorspace gray -threshold 40% txt:- |
  awk -F'[,: ]+' 'NR > 1 && index($0, "#000000") { if ($2 > m) m = $2 } END { print m }')
vp move $((mx + 40)) $((my + 2 + last_row - 4)); sleep 0.2; vp click left
check "Beenden from the menu ends the program" wait_for 15 process_gone "$APP_PID"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

sni_finish
