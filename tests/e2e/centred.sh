#!/usr/bin/env bash
# The settings and the info window are centred by their own size every time,
# whatever opened them. First the forms' X11 test on a bare X server, where a
# stand-in window manager leaves Qt a frame of nothing before each showing;
# then the program under icewm, its settings window opened 20 times by a
# double-click on a tray icon and 20 times through the tray menu, the info
# window 10 times through the menu (centred the first time, kept after).
# Then two monitors: the forms' test on a bare X server with two heads, and the
# program with its tray on the second head, whose windows open centred there.
# Usage: tests/e2e/centred.sh path/to/build
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(readlink -f "${1:?usage: centred.sh path/to/build}")
PROGRAM=$BUILD/lumitrax
FORMS_TEST=$BUILD/tests/test_framework
source "$here/lib.sh"
trap 'exit 143' TERM INT  # the cleanup runs on the way out
for tool in Xvfb icewm xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "centred: missing $tool (scripts/install-deps.sh)"; exit 1; }
done
[ -x "$FORMS_TEST" ] || { echo "centred: $FORMS_TEST not built (-DLUMITRAX_TESTS=ON)"; exit 1; }

check "centred: a form stays centred after a window manager left Qt a frame of nothing (20 showings)" \
  bare_x_tests "$FORMS_TEST" 'FormCentringOnX11.*' 120 ||
  sed 's/^/#    /' "$E2E_TMP/bare/test.log"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null

start_x
SCREEN_X=0 SCREEN_W=1024 SCREEN_H=768
dir=$(new_instance centred $'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n')
start_program "$dir"
pid=$APP_PID
check "centred: four tray icons" wait_for 10 has_icon_count "$pid" 4 || exit 1
icon=$(tray_icons "$pid" | head -n1)

# centred_window: the program's one window stands in the middle of the screen
# (or of the monitor that begins SCREEN_X from the left).
centred_window() {
  local win x y w h
  win=$(client_windows "$pid" | head -n1)
  [ -n "$win" ] || return 1
  read -r x y w h < <(window_geometry "$win")
  [ -n "$h" ] || return 1
  PLACE="$x,$y ${w}x$h"
  ((x == SCREEN_X + (SCREEN_W - w) / 2 && y == (SCREEN_H - h) / 2))
}
# opens_centred HOW OPEN CLOSE TIMES: each time OPEN opens the window centred
# and CLOSE closes it; names the first that was not.
opens_centred() {
  local i
  for ((i = 1; i <= $4; i++)); do
    PLACE=""
    $2
    if ! wait_for 5 has_client_window "$pid" || ! wait_for 2 centred_window; then
      echo "#    $1, opening $i: the window is at ${PLACE:-nowhere}"
      return 1
    fi
    $3
    wait_for 5 no_client_window "$pid" || { echo "#    $1, opening $i: the window did not close"; return 1; }
  done
}
by_double_click() { double_click_icon "$icon"; }
# The menu's items: Einstellungen, Info über ..., a separator, Beenden.
by_menu() { open_tray_menu "$pid" && xdotool key Down Return; }
info_by_menu() { open_tray_menu "$pid" && xdotool key Down Down Return; }
ok() { xdotool key Return; }
check "centred: the settings window, opened by a double-click 20 times" opens_centred "double-click" by_double_click ok 20
check "centred: the settings window, opened through the tray menu 20 times" opens_centred "menu" by_menu ok 20
check "centred: the info window, opened through the tray menu 10 times" opens_centred "info" info_by_menu ok 10

end_program "$pid"

# --- two monitors: the window opens on the one with the pointer ------------------------------
# Heads of different heights: the lower left corner is on neither of them.
end_x() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null
    wait "${E2E_PIDS[i]}" 2>/dev/null
  done
  E2E_PIDS=()
}
end_x
# -noreset: the monitors stay when the last client leaves
export XVFB_SCREENS="-noreset -screen 0 2560x1024x24"
gcc -O -o "$E2E_TMP/two-monitors" "$here/two-monitors.c" -lX11 -lXrandr || { echo "two-monitors did not build (libxrandr-dev)"; exit 1; }
mkdir -p "$E2E_TMP/two"
start_xvfb "$E2E_TMP/two" || exit 1
E2E_PIDS+=("$XVFB_PID")
check "two monitors: 1280 x 800 beside 1280 x 1024" eval '[ "$("$E2E_TMP/two-monitors" LEFT 0 0 1280 800 RIGHT 1280 0 1280 1024 | sort)" = "LEFT 0,0 1280x800
RIGHT 1280,0 1280x1024" ]'
two_heads_tests() {
  timeout 120 "$FORMS_TEST" --gtest_filter='FormCentringOnTwoMonitors.*' >"$E2E_TMP/two/test.log" 2>&1 &&
    grep -q '^\[  PASSED  \]' "$E2E_TMP/two/test.log" && ! grep -q SKIPPED "$E2E_TMP/two/test.log"
}
check "centred: on two monitors a form opens on the one with the pointer, the primary when it is on none" two_heads_tests ||
  sed 's/^/#    /' "$E2E_TMP/two/test.log"
# icewm's taskbar, the tray in it, on the second monitor
printf 'XineramaPrimaryScreen=1\n' >>"$E2E_TMP/icewm/preferences"
ICEWM_PRIVCFG="$E2E_TMP/icewm" icewm >"$E2E_TMP/icewm-two.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 tray_exists || { echo "no system tray came up"; exit 1; }
start_program "$dir" two-heads
pid=$APP_PID
check "two monitors: four tray icons" wait_for 10 has_icon_count "$pid" 4 || exit 1
icon=$(tray_icons "$pid" | head -n1)
read -r ix iy < <(icon_center "$icon")
check "... in the tray on the second monitor" test "$ix" -ge 1280
SCREEN_X=1280 SCREEN_W=1280 SCREEN_H=1024
opens_on_second() {
  PLACE=""
  $1
  if ! wait_for 5 has_client_window "$pid" || ! wait_for 2 centred_window; then
    echo "#    the window is at ${PLACE:-nowhere}"
    xdotool key Return
    return 1
  fi
  xdotool key Return
  wait_for 5 no_client_window "$pid"
}
check "two monitors: a double click on the icon there opens the settings window centred there" opens_on_second by_double_click
check "two monitors: so does the tray menu there" opens_on_second by_menu
check "two monitors: and the info window" opens_on_second info_by_menu
end_program "$pid"
finish
