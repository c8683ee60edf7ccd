#!/usr/bin/env bash
# End-to-end checks on waybar 0.9 (its default configuration and style) on
# headless sway; the program runs on Qt's Wayland platform. waybar hosts the
# items and draws their exported menu. The program starts before the bar
# (autostart at login) and writes nothing to standard error meanwhile (no
# XEmbed fallback, which cannot exist on Wayland); then: four icons in the
# order of the icons, a left click opens the settings window, no empty menu
# while it is open, "Beenden" from waybar's menu ends the program with exit
# code 0; a copy started while the bar runs keeps the order after a bar
# restart and ends the same way; the figures are in each tooltip's title; a
# double click (three Activate calls) and OK 0.3 s later leave no window
# behind. sway refuses root: run as root, the checks
# run as nobody.
# Usage: tests/e2e/sni-waybar.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
source "$here/hosts/lib.sh"

if [ -z "${SNI_WAYBAR_RUN-}" ]; then
  PROGRAM=$(readlink -f "${1:?usage: sni-waybar.sh path/to/lumitrax}")
  for tool in sway swaymsg waybar grim wtype wayland-scanner gcc pkg-config dbus-daemon dbus-monitor busctl gdbus jq convert; do
    command -v "$tool" >/dev/null || { echo "sni-waybar: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
  done
  RUN=$(mktemp -d /tmp/lumitrax-sni-waybar.XXXXXX)
  trap 'rm -rf "$RUN"' EXIT
  mkdir -p "$RUN/bin" "$RUN/hosts" "$RUN/waybar"
  cp "$PROGRAM" "$RUN/lumitrax"
  cp "$here/hosts/lib.sh" "$RUN/hosts/"
  cp /etc/xdg/waybar/config /etc/xdg/waybar/style.css "$RUN/waybar/"
  build_vptr "$RUN/bin" || { echo "sni-waybar: cannot build the virtual pointer"; exit 1; }
  rerun_in_run_folder "$here/sni-waybar.sh" "$RUN" SNI_WAYBAR_RUN
fi

# ---- from here on as the user that owns the run folder ---------------------------------
RUN=$SNI_WAYBAR_RUN HOSTS_TMP=$SNI_WAYBAR_RUN PROGRAM=$SNI_WAYBAR_RUN/lumitrax
WATCHER_ORDER="cpu ram res swap"  # waybar's watcher lists the newest item first
sway_session
export QT_QPA_PLATFORM=wayland
trap 'adopt_own_clients; sni_cleanup' EXIT
start_bus "$RUN" || exit 1
watch_calls

cat >"$RUN/sway.conf" <<EOF
output HEADLESS-1 resolution 1024x768 position 0 0
output * bg #404040 solid_color
default_border normal
focus_follows_mouse no
EOF
start_sway "$RUN/sway.conf" || exit 1
start_pointer "$RUN/bin/vptr" 1024 768 || exit 1
click_at() {
  local b=left
  case $3 in 2) b=middle ;; 3) b=right ;; esac
  vp move "$1" "$2"; vp click "$b"
}

BAR_PID=""
start_bar() {
  waybar -c "$RUN/waybar/config" -s "$RUN/waybar/style.css" >>"$RUN/waybar.log" 2>&1 &
  BAR_PID=$!
  SNI_PIDS+=("$BAR_PID")
  wait_for 15 host_up || { echo "waybar hosts no StatusNotifierItems"; return 1; }
}
stop_bar() {
  kill "$BAR_PID"
  wait_for 15 process_gone "$BAR_PID"
  wait_for 15 watcher_gone
}
screen_shot() { grim "$1" 2>/dev/null; }
# the bar: at the top, 30 px; the tray is its last module, on #2980b9
TRAY_BG="41 128 185"
# "X0 X1" of the tray: the last run of its colour along a row above the icons
tray_block() {
  grim "$RUN/row.png"
  convert "$RUN/row.png" -crop 1024x1+0+4 +repage -alpha off -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' -v bg="$TRAY_BG" 'BEGIN { split(bg, c, " ") }
      NR > 1 { if ($3 == c[1] && $4 == c[2] && $5 == c[3]) { if (!on) s = $1; on = 1; e = $1 } else on = 0 }
      END { if (e != "") print s, e + 1 }'
}
icons() { local x0 x1; read -r x0 x1 < <(tray_block) && gauge_columns 2 26 "$x0" "$x1" "$TRAY_BG"; }
icons_shown() { [ "$(icons | wc -l)" -eq "$1" ]; }
ICON_Y=15
read_icons() { vp move 512 400; mapfile -t ICON_X < <(icons); }

# the program's windows in sway's tree
app_windows() { swaymsg -t get_tree | jq -r --argjson p "$APP_PID" '.. | objects | select(.pid? == $p) | .id'; }
close_settings() {
  swaymsg "[pid=$APP_PID] focus" >/dev/null
  wtype -s 300 -k Return 2>/dev/null
  wait_for 15 settings_closed
}
# popups (waybar's menus) are outside sway's tree: "W H X Y" of the light
# pixels (a menu's background) that a picture AFTER has and BEFORE had not,
# leaving out the bar left of the tray (its clock and figures change by themselves)
light_box_between() {
  local x0
  read -r x0 _ < <(tray_block)
  convert \( "$2" "$1" -compose difference -composite -threshold 3% -colorspace gray -threshold 0 \) \
    \( "$2" -colorspace gray -threshold 85% \) -compose multiply -composite \
    -fill black -draw "rectangle 0,0 $((${x0:-1024} - 1)),31" -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 > 0 && $2 > 0 { print $1, $2, $3, $4 }'
}
menu_after_right_click() {  # menu_after_right_click X NAME: "W H X Y" of what came
  vp move 100 700  # the pointer is in both pictures at the same place, off the icons (no tooltip)
  sleep 0.3
  grim "$RUN/$2-before.png"
  click_at "$1" "$ICON_Y" 3
  vp move 100 700
  sleep 1
  grim "$RUN/$2.png"
  light_box_between "$RUN/$2-before.png" "$RUN/$2.png"
}
# After the settings window closed, the first right click on some of the
# items shows an empty popup (35x7) in waybar 0.9.17, every time: also on an
# item whose figures did not change, and also with the menu's rows kept
# (hidden) while the window was open. waybar had re-read the menu at once when
# it came back, and nothing else went to it before the click. The next right
# click shows the full menu. A user right-clicks again: so does the check,
# once, and says so.
end_through_menu() {  # end_through_menu X: Beenden, the menu's last row
  local box
  box=$(menu_after_right_click "$1" menu)
  note "waybar's menu (W H X Y): ${box:-none}"
  if [ -z "$box" ] || [ -n "$(awk '$1 < 20 || $2 < 16' <<<"$box")" ]; then
    wtype -s 300 -k Escape 2>/dev/null
    sleep 1
    box=$(menu_after_right_click "$1" menu-again)
    note "right-clicked again, waybar's menu (W H X Y): ${box:-none}"
  fi
  check "... a full menu, not an empty one" test -n "$box" -a -z "$(awk '$1 < 20 || $2 < 16' <<<"$box")"
  local w h x y
  read -r w h x y <<<"$box"
  [ -n "${y-}" ] && click_at $((x + 40)) $((y + h - 14)) 1  # the last row
  wait_for 15 process_gone "$APP_PID"
}
four_icons() {
  check "$1four items register with waybar" wait_for 15 has_items 4
  check_registered_order "$1"
  check "$1waybar shows four icons" wait_for 15 icons_shown 4 || shot "icons-$2"
  read_icons
  ((${#ICON_X[@]} == 4)) || { note "icons at: ${ICON_X[*]-none}"; sni_finish; exit 1; }
  check_eq "$1left to right: swap, system resources, RAM, processor" "$ICON_ORDER" \
    "$(order_by_click 2 SecondaryActivate "$ICON_Y" "${ICON_X[@]}")"
}

# --- the program before the bar -------------------------------------------------------------
start_program early
sleep 2
check "without a bar the program keeps running" kill -0 "$APP_PID"
check_eq "... and writes nothing to standard error (no XEmbed icons on Wayland)" "0 lines" \
  "$(wc -l <"$RUN/early/stderr.log") lines$(head -1 "$RUN/early/stderr.log" | sed 's/^./: &/')"
start_bar || exit 1
four_icons "started before waybar: " early
check "the figures are in each item's tooltip title" figures_in_tooltips
# what a double click and the wheel make waybar send (for the table of trays)
calls_since() { tail -n +$(($1 + 1)) "$RUN/calls.log" | sed -n 's/.*member=//p' | sort | uniq -c | awk '{ printf "%s%s x%s", s, $2, $1; s = ", " }'; }
n=$(wc -l <"$RUN/calls.log"); vp move "${ICON_X[0]}" "$ICON_Y"; vp dbl left; sleep 1.5
note "double click: calls $(calls_since "$n"), settings windows $(app_windows | wc -l)"
settings_open && close_settings
n=$(wc -l <"$RUN/calls.log"); vp move "${ICON_X[0]}" "$ICON_Y"; vp wheel -1; sleep 1.5
note "wheel: calls $(calls_since "$n")"
click_at "${ICON_X[0]}" "$ICON_Y" 1
check "a left click on an icon opens the settings window" wait_for 15 settings_open
box=$(menu_after_right_click "${ICON_X[1]}" settings-right-click)
note "with the settings window open a right click shows (W H X Y): ${box:-nothing}"
check "... no empty menu pops up" test -z "$(awk '$1 < 20 || $2 < 16' <<<"$box")"
check "... and no exported menu entry could run" no_enabled_entries
[ -n "$box" ] && { wtype -s 300 -k Escape 2>/dev/null; sleep 0.3; }
check "OK closes the settings window" close_settings
check "Beenden from waybar's menu ends the program" end_through_menu "${ICON_X[2]}"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

# --- the bar first; then it restarts -------------------------------------------------------
start_program second
four_icons "started while waybar runs: " second
focus_settings() { swaymsg "[pid=$APP_PID] focus" >/dev/null; sleep 0.1; }
press_ok() { wtype -s 150 -k Return 2>/dev/null; }  # a key sent right after the focus was lost
double_click_first() { vp move "${ICON_X[0]}" "$ICON_Y"; vp dbl left; }
check "a double click, then OK 0.3 s later: the settings window stays closed (5 times)" ok_after_double_click 5 double_click_first
click_at "${ICON_X[3]}" "$ICON_Y" 1
check "... a left click opens the settings window" wait_for 15 settings_open
close_settings
stop_bar
start_bar || exit 1
four_icons "after a waybar restart: " restart
check "... Beenden from waybar's menu ends the program" end_through_menu "${ICON_X[0]}"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"
sni_finish
