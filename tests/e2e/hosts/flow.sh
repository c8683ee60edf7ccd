# What a user does on every X11 panel, as checks. The script of each panel
# defines how its panel starts and stops and where it draws (lib.sh has the
# first three for an XEmbed tray, given PANEL and PANEL_COMMAND):
#   start_panel, stop_panel  (PANEL_PID; start_panel waits until it can host)
#   icons                    the middle x of each of the program's icons, left to right
#   icon_y                   the y to click the icons at
#   host_menus               "W H X Y PID TYPE" of the menus the panel draws
# and sets:
#   SNI=1                    a StatusNotifierItem host: a left click is the primary
#                            action, the panel draws the exported menu
#   ORDER_BUTTON, ORDER_MEMBER  a click that tells the items apart by the call it makes
#   HOST_ORDER, SETTLE       for a panel that sorts the items itself: its order left
#                            to right, and the seconds it may take once all four are shown
# or SNI=0 for an XEmbed tray: a double click opens the settings window, a
# right click the program's own menu.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

icons_shown() { [ "$(icons | wc -l)" -eq "$1" ]; }
ICON_X=()
# read_icons: ICON_X, once the panel has laid them out
read_icons() {
  xdotool mousemove 512 384  # no hover highlight on the icons
  read -ra ICON_X <<<"$(settled icons | paste -sd ' ')"
  ((${#ICON_X[@]} == 4)) && return
  note "icons at: ${ICON_X[*]-none}"
  shot "icons-missing"
  declare -F explain_missing_icons >/dev/null && explain_missing_icons
  fail "four icons to click"
  sni_finish
  exit 1
}
primary_action() {
  if ((SNI)); then xdotool mousemove "$1" "$(icon_y)" click 1
  else xdotool mousemove "$1" "$(icon_y)" click --repeat 2 --delay 80 1; fi
}
# the menus a right click brings: the panel's (StatusNotifierItem) or the program's own
menus() { if ((SNI)); then host_menus; else popups | awk -v p="$APP_PID" '$5 == p'; fi; }
# keys_reach_no_window: in sessions where keys sent through XTEST reach no
# window (Budgie's and Cinnamon's here), the settings window's OK and the
# menu's last row ("Beenden") are clicked instead
keys_reach_no_window() {
  close_settings() {
    local w h x y
    read -r w h x y < <(xwins | awk -v p="$APP_PID" '$1 == "client" && $7 == p { print $3, $4, $5, $6; exit }')
    [ -n "${w-}" ] && xdotool mousemove $((x + w - 40)) $((y + h - 18)) click 1
    wait_for 15 settings_closed
  }
  pick_last_entry() {
    local w h x y
    read -r w h x y _ < <(menus | head -1)
    xdotool mousemove $((x + w / 2)) $((y + h - 14)) sleep 0.3 click 1
  }
  dismiss_menu() { xdotool mousemove 512 100 click 1; }
}
# read_order: ORDER, the items behind the icons, left to right. A loaded panel
# that sorts its icons may still move them after they looked settled: the
# icons are read and told apart again (three rounds at most) until a round
# named all four and found them where they were.
ORDER=""
read_order() {
  local round before
  for round in 1 2 3; do
    before="${ICON_X[*]}"
    ORDER=$(order_by_click "$ORDER_BUTTON" "$ORDER_MEMBER" "$(icon_y)" "${ICON_X[@]}")
    read_icons
    [[ " $ORDER " != *" none "* ]] && [ "${ICON_X[*]}" = "$before" ] && return
    note "round $round: $ORDER at $before; now the icons are at ${ICON_X[*]}"
  done
}
# end_through_menu X: "Beenden", the menu's last entry, from a right click on the icon at X
end_through_menu() {
  xdotool mousemove "$1" "$(icon_y)" click 3
  wait_for 10 eval '[ -n "$(menus)" ]' || { shot no-menu; return 1; }
  note "menu (W H X Y PID TYPE): $(menus | head -1)"
  shot menu
  pick_last_entry
  wait_for 15 process_gone "$APP_PID"
}
four_icons_appear() {
  if ((SNI)); then
    check "$1four items register with the panel" wait_for 15 has_items 4
    check_registered_order "$1"
  fi
  check "$1the panel shows four icons" wait_for 15 icons_shown 4
  sleep "${SETTLE:-0}"
  read_icons
}

# icons_in_order PREFIX NAME DOCKS: four icons of the program copy NAME in an
# XEmbed tray, in the order EXPECTED, after DOCKS dock requests in all
icons_in_order() {
  check "$1four icons in the tray" wait_for 15 icons_shown 4 || { shot "$2-missing"; return; }
  check_eq "$1in the order $EXPECTED" "$EXPECTED" "$(tray_order)"
  check_eq "$1each icon docked once" "$3" "$(docks "$2")"
}

# The panel first, then the program: four icons in the order of the icons,
# then what a user does with them.
check_first_start() {
  start_panel || exit 1
  start_program first
  four_icons_appear ""
  ((SNI)) && check "the figures are in each item's tooltip title" figures_in_tooltips
  check_gestures
}

# note_gestures: what a double click, a middle click and the wheel make the
# panel send, and the windows they open (for the table of trays)
calls_since() { tail -n +$(($1 + 1)) "$RUN/calls.log" | sed -n 's/.*member=//p' | sort | uniq -c | awk '{ printf "%s%s x%s", s, $2, $1; s = ", " }'; }
note_gestures() {
  local n gesture
  for gesture in "click --repeat 2 --delay 80 1:double click" "click 2:middle click" "click 4:wheel up"; do
    n=$(wc -l <"$RUN/calls.log")
    xdotool mousemove "${ICON_X[0]}" "$(icon_y)" ${gesture%%:*}
    sleep 1.5
    note "${gesture#*:}: calls $(calls_since "$n"), settings windows $(app_windows | wc -l)"
    settings_open && close_settings
  done
}

# check_gestures: the order of the icons, the settings window from the
# primary action, what a right click shows while it is open, Beenden.
check_gestures() {
  ((SNI)) && read_order && check_eq "left to right: ${HOST_ORDER:-$ICON_ORDER}" "${HOST_ORDER:-$ICON_ORDER}" "$ORDER"
  ((SNI)) && note_gestures
  primary_action "${ICON_X[0]}"
  check "the primary action on an icon opens the settings window" wait_for 15 settings_open
  local before shown
  before=$(popups)
  xdotool mousemove "${ICON_X[1]}" "$(icon_y)" click 3
  sleep 1
  shown=$(new_popups "$before")
  shot settings-right-click
  note "with the settings window open a right click shows (W H X Y PID TYPE): ${shown:-nothing}"
  check "... no empty menu pops up" test -z "$(empty_popups "$shown")"
  ((SNI)) && check "... and no exported menu entry could run" no_enabled_entries
  [ -n "$shown" ] && dismiss_menu
  check "OK closes the settings window" close_settings

  check "Beenden from the menu of a right click ends the program" end_through_menu "${ICON_X[2]}"
  check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"
}

# check_restarts N: the panel restarts N times under the running program;
# the icons come back each time, in the order of the icons.
check_restarts() {
  local i
  start_program restarts
  ((SNI)) && wait_for 15 has_items 4
  for ((i = 1; i <= $1; i++)); do
    stop_panel
    start_panel || exit 1
    four_icons_appear "restart $i: "
    ((SNI)) && read_order && check_eq "restart $i: left to right: ${HOST_ORDER:-$ICON_ORDER}" "${HOST_ORDER:-$ICON_ORDER}" "$ORDER"
  done
  stop_program
}

# The program before the panel (autostart at login): it ends up in the panel.
check_late_start() {
  stop_panel
  start_program early
  sleep 2
  start_panel || exit 1
  four_icons_appear "started before the panel: "
  check_open_and_end
}

# check_open_and_end: the primary action on the first icon opens the settings
# window; closed, "Beenden" from the last icon's menu ends the program.
check_open_and_end() {
  primary_action "${ICON_X[0]}"
  check "... the primary action opens the settings window" wait_for 15 settings_open
  close_settings
  check "... Beenden from the menu ends the program" end_through_menu "${ICON_X[3]}"
  check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"
}

# check_ok_after_double_click: a copy of the program, its settings window
# opened by a double click on an icon and closed with OK 0.3 s later, five
# times: it stays closed each time.
double_click_first_icon() { xdotool mousemove "${ICON_X[0]}" "$(icon_y)" click --repeat 2 --delay 80 1; }
check_ok_after_double_click() {
  start_program double-click
  wait_for 20 icons_shown 4
  read_icons
  check "a double click, then OK 0.3 s later: the settings window stays closed (5 times)" \
    ok_after_double_click 5 double_click_first_icon
  stop_program
}
