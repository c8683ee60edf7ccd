# Shared pieces of the end-to-end checks: a private X server with a tray, the
# program started from a temporary folder, and bounded waiting.
set -uo pipefail

E2E_PIDS=()
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_LIB_DIR/common.sh"
E2E_TMP=$(mktemp -d /tmp/lumitrax-e2e.XXXXXX)
chmod 755 "$E2E_TMP"

# Whether PID is still a child of this shell: a PID that ended may already
# belong to some other process, which must never get our signals.
is_our_child() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -ra fields <<<"${stat##*) }"  # state, parent, ...
  [ "${fields[1]-}" = "$$" ]
}

e2e_cleanup() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    is_our_child "${E2E_PIDS[i]}" || continue
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

# bare_x_tests TEST FILTER SECONDS: the tests FILTER of the gtest binary TEST
# on an X server of their own with no window manager; passes when they passed
# and none was skipped. Their output stays in $E2E_TMP/bare/test.log, the
# server runs until the end.
bare_x_tests() {
  mkdir -p "$E2E_TMP/bare"
  chmod 700 "$E2E_TMP/bare"
  start_xvfb "$E2E_TMP/bare" || return 1
  E2E_PIDS+=("$XVFB_PID")
  XDG_RUNTIME_DIR="$E2E_TMP/bare" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 timeout "$3" \
    "$1" --gtest_filter="$2" >"$E2E_TMP/bare/test.log" 2>&1 &&
    grep -q '^\[  PASSED  \]' "$E2E_TMP/bare/test.log" && ! grep -q SKIPPED "$E2E_TMP/bare/test.log"
}

start_x() {
  start_xvfb "$E2E_TMP"
  local started=$?
  E2E_PIDS+=("$XVFB_PID")
  ((started == 0)) || exit 1
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  export LC_ALL=C.UTF-8
  mkdir -p "$E2E_TMP/icewm"
  cat >"$E2E_TMP/icewm/preferences" <<'PREFS'
TaskBarShowClock=0
TaskBarShowCPUStatus=0
TaskBarShowMEMStatus=0
TaskBarShowNetStatus=0
TaskBarShowMailboxStatus=0
PREFS
  gcc -O -o "$E2E_TMP/tray-owner" "$E2E_LIB_DIR/tray-owner.c" -lxcb || { echo "tray-owner did not build"; exit 1; }
  ICEWM_PRIVCFG="$E2E_TMP/icewm" icewm >"$E2E_TMP/icewm.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 tray_exists || { echo "no system tray came up"; exit 1; }
}

tray_exists() { "$E2E_TMP/tray-owner"; }

# new_instance NAME INI_TEXT: a folder with the program and its settings file.
new_instance() {
  local dir="$E2E_TMP/$1"
  mkdir -p "$dir"
  cp "$PROGRAM" "$dir/lumitrax"
  if [ -n "${2-}" ]; then printf '%s' "$2" >"$dir/Quobal.ini"; fi
  echo "$dir"
}

# start_program DIR [NAME]: starts it, sets APP_PID; its output goes to
# DIR/NAME.stdout.log and DIR/NAME.stderr.log (NAME defaults to the first run).
start_program() {
  local out=${2:+$2.}
  "$1/lumitrax" >"$1/${out}stdout.log" 2>"$1/${out}stderr.log" &
  APP_PID=$!
  E2E_PIDS+=("$APP_PID")
}

# end_program PID: ends a program a check started, if it still runs (SIGTERM,
# after 5 s SIGKILL), so that each check file leaves nothing behind.
end_program() {
  is_our_child "$1" || return 0
  kill -TERM "$1" 2>/dev/null
  wait_for 5 process_gone "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}

# window_place WINDOW: whether it is mapped ("viewable" or "hidden") and
# whether its parent is the root window ("top": menus, top-level windows) or
# not ("embedded": a tray's embedder), in one query.
window_place() {
  timeout 2 xwininfo -id "$1" -stats -tree 2>/dev/null | awk '
    /Map State:/ {shown = ($3 == "IsViewable") ? "viewable" : "hidden"}
    /Parent window id:/ {top = /\(the root window\)/ ? "top" : "embedded"}
    END {if (shown != "") print shown, top}'
}

# The program's tray icons: its mapped windows embedded in the tray (not at
# the root, and not managed windows, which the window manager reparents too).
tray_icons() {
  local clients; clients=$(client_windows "$1" | xargs -r printf '%d\n')
  xdotool search --pid "$1" 2>/dev/null | while read -r w; do
    [ -n "$w" ] || continue
    grep -qx "$w" <<<"$clients" && continue
    [ "$(window_place "$w")" = "viewable embedded" ] && echo "$w"
  done
}
tray_icon_count() { tray_icons "$1" | wc -l; }
has_icon_count() { [ "$(tray_icon_count "$1")" -eq "$2" ]; }

has_client_window() { [ -n "$(client_windows "$1")" ]; }
no_client_window() { [ -z "$(client_windows "$1")" ]; }


# sigterm_ends PID WHAT [EXIT]: SIGTERM ends the program within 5 s, with exit
# code EXIT (default 0) rather than by the signal.
sigterm_ends() {
  local status=0
  kill -TERM "$1"
  check "$2: SIGTERM ends it" wait_for 5 process_gone "$1"
  end_program "$1"
  wait "$1" 2>/dev/null || status=$?
  check "$2: exit code ${3:-0}, not the signal's" test "$status" -eq "${3:-0}"
}

# icon_center WINDOW: "X Y" of its middle on the screen.
icon_center() {
  local info x y w h
  info=$(timeout 2 xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  echo "$((x + w / 2)) $((y + h / 2))"
}

right_click_icon() { local c; c=$(icon_center "$1"); xdotool mousemove $c click 3; }
double_click_icon() { local c; c=$(icon_center "$1"); xdotool mousemove $c click --repeat 2 --delay 80 1; }

# Mapped top-level windows of the process that the window manager does not
# manage: menus.
popup_windows() {
  local clients; clients=$(client_windows "$1" | xargs -r printf '%d\n')
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    grep -qx "$w" <<<"$clients" && continue
    [ "$(window_place "$w")" = "viewable top" ] && echo "$w"
  done
}
has_popup() { [ -n "$(popup_windows "$1")" ]; }
no_popup() { [ -z "$(popup_windows "$1")" ]; }

screenshot() { import -window root "$1" 2>/dev/null || true; }

# window_geometry WINDOW: "X Y WIDTH HEIGHT" of it on the screen.
window_geometry() {
  timeout 2 xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# click_in_window WINDOW X Y [BUTTON]: clicks at X, Y of the window's own area.
click_in_window() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
}

# window_shot WINDOW FILE: a picture of the window as it is on the screen;
# a copy goes to $E2E_SHOTS when that names a folder, to be looked at later.
window_shot() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  screenshot "$2.root.png"
  convert "$2.root.png" -crop "${w}x${h}+${x}+${y}" +repage "$2" 2>/dev/null
  rm -f "$2.root.png"
  if [ -n "${E2E_SHOTS-}" ] && [ -d "$E2E_SHOTS" ]; then cp "$2" "$E2E_SHOTS/"; fi
}

# pixel FILE X Y: "#RRGGBB" of one point of a picture.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1; }

# open_tray_menu PID: right-click on its first tray icon until its menu shows.
open_tray_menu() {
  local icon; icon=$(tray_icons "$1" | head -n1)
  [ -n "$icon" ] || return 1
  right_click_icon "$icon"
  wait_for 5 has_popup "$1"
}

# end_through_tray_menu PID: "&Beenden", the menu's last item, one step up
# from the first.
end_through_tray_menu() {
  open_tray_menu "$1" || return 1
  xdotool key Up Return
  wait_for 5 process_gone "$1"
}

# gone_without_icon PID SECONDS: the program ends within SECONDS of wall
# time (counted from now) and never shows a tray icon meanwhile.
gone_without_icon() {
  local deadline=$(($(date +%s%N) + $2 * 1000000000))
  while (($(date +%s%N) < deadline)); do
    process_gone "$1" && return 0
    [ "$(tray_icon_count "$1")" -eq 0 ] || return 1
    sleep 0.1
  done
  process_gone "$1"
}

# no_taskbar_button PID: every managed window of the process asks the window
# manager to keep it out of the taskbar.
no_taskbar_button() {
  local w
  for w in $(client_windows "$1"); do
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_SKIP_TASKBAR' || return 1
  done
}
client_window_count() { client_windows "$1" | wc -l; }
has_client_windows() { [ "$(client_window_count "$1")" -eq "$2" ]; }

finish() {
  echo "e2e: $PASSES passed, $FAILURES failed"
  if [ "$PASSES" -eq 0 ]; then echo "e2e: no check ran"; return 1; fi
  [ "$FAILURES" -eq 0 ]
}
