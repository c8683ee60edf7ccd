# Boxes and modal windows stay within reach: an error box comes up over the
# stay-on-top settings window and takes the focus, a minimised modal window
# comes back, and a stored interval of 0 still brings the icons.
source "$here/../soak/lib-extra.sh"  # make_proc_tree, put_file

# stacked_above UPPER LOWER: UPPER lies above LOWER in the window manager's
# stacking order (the list runs from bottom to top).
stacked_above() {
  local order upper lower
  order=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*' | xargs -r printf '%d\n')
  upper=$(grep -nx "$(($1))" <<<"$order" | cut -d: -f1)
  lower=$(grep -nx "$(($2))" <<<"$order" | cut -d: -f1)
  [ -n "$upper" ] && [ -n "$lower" ] && ((upper > lower))
}
has_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "$2"; }
is_active() {
  local active
  active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*$')
  [ -n "$active" ] && (($(printf '%d' "$active") == $(printf '%d' "$1")))
}
# on_screen WINDOW: mapped and not minimised.
on_screen() {
  timeout 2 xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' && ! has_state "$1" _NET_WM_STATE_HIDDEN
}
# minimised_then_back WINDOW HOW: asks the window manager to minimise the
# window (xdotool's request, or icewm's Alt+F9 on the focused window) and
# finds it on screen a second later.
minimised_then_back() {
  if [ "$2" = key ]; then xdotool key alt+F9; else xdotool windowminimize "$1"; fi
  sleep 1
  on_screen "$1"
}
other_window() { client_windows "$1" | grep -vx "$2" | head -n1; }

# dark_rows FILE X Y W H: the rows of the picture, one a line, in which the box
# holds a dark pixel (text, lines).
dark_rows() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -negate txt:- 2>/dev/null |
    awk -F'[,: ]+' -v top="$3" 'NR > 1 && /#FFFFFF|white|gray\(255\)/ {print $2 + top}' | sort -nu
}
baseline() { dark_rows "$@" | tail -n1; }
# first_run FILE X Y W H: how many rows the first stroke from the top runs.
first_run() { dark_rows "$@" | awk 'NR == 1 {first = $1} $1 == first + NR - 1 {n = NR} END {print n + 0}'; }
near() { local d=$(($1 - $2)); ((d >= -1 && d <= 1)); }

proc="$E2E_TMP/front-proc"
make_proc_tree "$proc"
dir=$(new_instance front $'[System]\r\nShowSomeNiceMessages=1\r\nRefreshInterval=100\r\n')
HOST_PROC=$proc start_program "$dir"
pid=$APP_PID
wait_for 10 has_icon_count "$pid" 4
double_click_icon "$(tray_icons "$pid" | head -n1)"
wait_for 5 has_client_window "$pid"
win=$(client_windows "$pid" | head -n1)

# The face: Liberation Sans at 11 pixels, labels on the line of their
# neighbours. Window coordinates: the client area starts at 3, 22; the group
# "Andere Einstellungen" at 8, 152 in it.
shot="$E2E_TMP/front-settings.png"
painted() { window_shot "$win" "$shot" && [ "$(pixel "$shot" 3 12)" = "#000000" ]; }  # the caption strip's start
wait_for 3 painted
gx=$((3 + 8)) gy=$((22 + 152))
# "Werte" of "Werte anzeigen:" (8, 127) and "rei" of the radio button "frei"
# (96, 127; its text starts 18 px in, the "f" is underlined).
werte=$(baseline "$shot" $((gx + 8)) $((gy + 124)) 20 22)
frei=$(baseline "$shot" $((gx + 96 + 22)) $((gy + 124)) 10 22)
check "face: \"Werte anzeigen:\" stands on the line of \"frei\" ($werte, $frei)" near "${werte:-0}" "${frei:-99}"
# "Ab" of "Abfrage alle" (24, 48) and the field's "500" (88, 48, 49 x 21).
ab=$(baseline "$shot" $((gx + 24)) $((gy + 45)) 12 27)
digits=$(baseline "$shot" $((gx + 88 + 3)) $((gy + 48 + 3)) 30 15)
check "face: \"Abfrage alle\" stands on the line of the field's text ($ab, $digits)" near "${ab:-0}" "${digits:-99}"
# The capital P of "Prozessor(en)auslastung" (32, 112 in the group "Symbole"
# at 8, 8; text 17 px in): about 8 rows at 11 pixels, 6 when shrunk to 8.
cap=$(first_run "$shot" $((3 + 8 + 32 + 19)) $((22 + 8 + 112)) 6 17)
check "face: \"Prozessor(en)auslastung\" keeps a legible size (capital $cap px high)" test "$cap" -ge 7

# A refresh fails while the settings window is open.
put_file "$proc/meminfo" ""
check "front: a failed refresh opens an error box over the settings window" wait_for 5 has_client_windows "$pid" 2
box=$(other_window "$pid" "$win")
check "front: the box lies above the settings window" stacked_above "$box" "$win"
check "front: the box stays on top" has_state "$box" _NET_WM_STATE_ABOVE
check "front: the box has the focus" wait_for 2 is_active "$box"
put_file "$proc/meminfo" "$(cat "$proc/meminfo.good")"
xdotool key Return
xdotool keyup Return
check "front: Return closes the box" wait_for 5 has_client_windows "$pid" 1
check "front: the settings window has the focus again" wait_for 2 is_active "$win"
xdotool key alt+s
check "front: the settings window works again (Alt+S unticks an icon)" wait_for 2 has_icon_count "$pid" 3
xdotool key alt+s
wait_for 2 has_icon_count "$pid" 4

check "front: the settings window minimised by the window manager comes back" minimised_then_back "$win" request
check "front: ... also minimised by icewm's Alt+F9" minimised_then_back "$win" key
xdotool key alt+i
wait_for 5 has_client_windows "$pid" 2
info=$(other_window "$pid" "$win")
check "front: the info window minimised comes back" minimised_then_back "$info" request
xdotool key Escape
wait_for 5 has_client_windows "$pid" 1
xdotool key Return
xdotool keyup Return
check "front: after all that OK still closes the settings window" wait_for 5 no_client_window "$pid"
end_program "$pid"

# A stored interval of 0 stops the timer, but the icons come all the same,
# and the settings window reached through them sets 50.
dir=$(new_instance stopped $'[System]\r\nShowSomeNiceMessages=1\r\nRefreshInterval=0\r\n')
start_program "$dir"
pid=$APP_PID
check "front: with RefreshInterval=0 the four icons appear" wait_for 10 has_icon_count "$pid" 4
double_click_icon "$(tray_icons "$pid" | head -n1)"
check "front: ... and open the settings window" wait_for 5 has_client_window "$pid"
xdotool key Return
xdotool keyup Return
wait_for 5 no_client_window "$pid"
check "front: ... whose OK saves RefreshInterval=50" grep -Eq $'^RefreshInterval=50\r?$' "$dir/Quobal.ini"

# The interval field's keys (Alt+F puts the focus in it): 50, Up, Up, Page Down.
double_click_icon "$(tray_icons "$pid" | head -n1)"
wait_for 5 has_client_window "$pid"
xdotool key alt+f Up Up Next
xdotool key Return
xdotool keyup Return
wait_for 5 no_client_window "$pid"
check "front: Up, Up, Page Down in the interval field step 50 to 60, saved by OK" \
  grep -Eq $'^RefreshInterval=60\r?$' "$dir/Quobal.ini"
end_program "$pid"
