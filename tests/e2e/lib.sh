# Shared pieces of the end-to-end checks: a private X server with a tray, the
# program started from a temporary folder, and bounded waiting.
set -uo pipefail

E2E_PIDS=()
E2E_TMP=$(mktemp -d /tmp/lumitrax-e2e.XXXXXX)
chmod 755 "$E2E_TMP"
FAILURES=0
PASSES=0

e2e_cleanup() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

pass() { PASSES=$((PASSES + 1)); echo "ok   - $*"; }
fail() { FAILURES=$((FAILURES + 1)); echo "FAIL - $*"; }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

# wait_for SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds.
wait_for() {
  local limit=$1; shift
  local steps=$((limit * 10))
  while ((steps-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

start_x() {
  exec 3>"$E2E_TMP/displayfile"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  exec 3>&-
  wait_for 10 test -s "$E2E_TMP/displayfile" || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$E2E_TMP/displayfile")"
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
  ICEWM_PRIVCFG="$E2E_TMP/icewm" icewm >"$E2E_TMP/icewm.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 tray_exists || { echo "no system tray came up"; exit 1; }
}

tray_exists() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# new_instance NAME INI_TEXT: a folder with the program and its settings file.
new_instance() {
  local dir="$E2E_TMP/$1"
  mkdir -p "$dir"
  cp "$PROGRAM" "$dir/lumitrax"
  if [ -n "${2-}" ]; then printf '%s' "$2" >"$dir/Quobal.ini"; fi
  echo "$dir"
}

# start_program DIR: starts it, sets APP_PID.
start_program() {
  "$1/lumitrax" >"$1/stdout.log" 2>"$1/stderr.log" &
  APP_PID=$!
  E2E_PIDS+=($APP_PID)
}

# Whether the window's parent is the root window (menus, top-level windows)
# rather than a tray's embedder.
is_top_level() { timeout 2 xwininfo -id "$1" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)'; }
is_viewable() { timeout 2 xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# The program's tray icons: its mapped windows embedded in the tray.
tray_icons() {
  xdotool search --pid "$1" 2>/dev/null | while read -r w; do
    [ -n "$w" ] || continue
    is_viewable "$w" && ! is_top_level "$w" && echo "$w"
  done
}
tray_icon_count() { tray_icons "$1" | wc -l; }
has_icon_count() { [ "$(tray_icon_count "$1")" -eq "$2" ]; }

# Managed top-level windows of the process (in the window manager's client list).
client_windows() {
  local ids
  ids=$(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true)
  for w in $ids; do
    local pid
    pid=$(xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$' || true)
    [ "$pid" = "$1" ] && echo "$w"
  done
}
has_client_window() { [ -n "$(client_windows "$1")" ]; }
no_client_window() { [ -z "$(client_windows "$1")" ]; }

process_gone() { ! kill -0 "$1" 2>/dev/null; }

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
    is_top_level "$w" && echo "$w"
  done
}
has_popup() { [ -n "$(popup_windows "$1")" ]; }
no_popup() { [ -z "$(popup_windows "$1")" ]; }

screenshot() { import -window root "$1" 2>/dev/null || true; }

finish() {
  echo "e2e: $PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}
