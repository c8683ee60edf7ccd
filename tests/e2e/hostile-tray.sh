#!/usr/bin/env bash
# The program against a hostile XEmbed tray and other X clients, on an X
# server of its own with no window manager and no session bus: a stand-in tray
# (python3-xlib) docks the four icons, then other clients resize them as fast
# as the server goes, send made-up ConfigureNotify events (small and huge
# sizes) and MANAGER announcements by the ten thousand, give a slot of 5000 px
# and move the panel partly off the screen and back. Measured in each case:
# the longest gap between ticks (the log's lines, 500 ms apart), resident
# memory before and after, whether the program lives (else its exit code), and
# what the icons show on the screen.
# Usage: tests/e2e/hostile-tray.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: hostile-tray.sh path/to/lumitrax}")
source "$here/lib.sh"
trap 'exit 143' TERM INT  # the cleanup runs on the way out
# Debian's own Python, where python3-xlib is
PYTHON=/usr/bin/python3
command -v Xvfb >/dev/null || { echo "hostile-tray: missing Xvfb (scripts/install-deps.sh)"; exit 1; }
"$PYTHON" -c 'import Xlib' 2>/dev/null || { echo "hostile-tray: missing python3-xlib (scripts/install-deps.sh)"; exit 1; }
x() { timeout 120 "$PYTHON" "$here/hostile-tray/tray.py" "$@"; }
note() { echo "#    $*"; }

start_xvfb "$E2E_TMP" || exit 1
E2E_PIDS+=("$XVFB_PID")
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$E2E_TMP/runtime" HOME="$E2E_TMP/home"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"

PANEL_COLOUR='#336699'
"$PYTHON" "$here/hostile-tray/tray.py" tray 24 >"$E2E_TMP/tray.out" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 grep -qs "^panel" "$E2E_TMP/tray.out" || { echo "the stand-in tray did not start"; exit 1; }
PANEL=$(awk '/^panel/ {print $2}' "$E2E_TMP/tray.out")

INI=$'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\nRefreshInterval=500\r\nLogging=1\r\nLogFile=%s\r\nShowFree=0\r\n'
# Figures that never change (a copy of the files the program reads): no
# tick changes a picture, so whatever an attack leaves on the screen stays.
mkdir -p "$E2E_TMP/proc/sys/fs" "$E2E_TMP/proc/sys/kernel"
for f in meminfo stat loadavg sys/fs/file-nr sys/kernel/threads-max sys/kernel/pid_max; do
  cat "/proc/$f" >"$E2E_TMP/proc/$f"
done
export HOST_PROC="$E2E_TMP/proc"
RUN=0
# fresh: the program started anew, with four icons docked in 24-px slots, so
# that every case stands on its own.
fresh() {
  [ -n "${APP_PID-}" ] && end_program "$APP_PID"
  RUN=$((RUN + 1))
  DIR=$(new_instance "run$RUN" "$(printf "$INI" "$E2E_TMP/run$RUN/ticks.log")")
  local before; before=$(grep -c '^docked' "$E2E_TMP/tray.out")
  start_program "$DIR"
  docked_four() { [ "$(grep -c '^docked' "$E2E_TMP/tray.out")" -ge $((before + 4)) ]; }
  wait_for 15 docked_four || note "run $RUN: the icons were not docked"
  # The new sockets to the front of the panel, past the empty ones.
  x slot "$PANEL" 24 >/dev/null
  sleep 1
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# tick_gap LOG FROM TO: the longest time in whole seconds between ticks from
# epoch second FROM to TO (the log has one line a second at least when every
# tick comes on time; 1 is on time).
tick_gap() {
  local s last=$2 gap=0
  for ((s = $2 + 1; s <= $3; s++)); do
    grep -q "^$(date -d "@$s" +%H:%M:%S) SWP" "$1" 2>/dev/null || continue
    ((s - last > gap)) && gap=$((s - last))
    last=$s
  done
  ((${3} - last > gap)) && gap=$((${3} - last))
  echo "$gap"
}

# attacked NAME SECONDS_AFTER ATTACK...: runs the attack against a fresh
# program, waits SECONDS_AFTER, prints and checks the figures: alive, ticks on
# time, resident memory within 10 MB of before.
attacked() {
  local name=$1 settle=$2 before after from to gap status; shift 2
  fresh
  before=$(rss_kb "$APP_PID")
  from=$(date +%s)
  note "$name: $(x "$@")"
  sleep "$settle"
  to=$(date +%s)
  if process_gone "$APP_PID"; then
    wait "$APP_PID" 2>/dev/null; status=$?
    note "$name: the program ended, exit code $status; $(tail -n1 "$DIR/stderr.log")"
    fail "$name: the program lives on"
    return 1
  fi
  after=$(rss_kb "$APP_PID")
  gap=$(tick_gap "$DIR/ticks.log" "$from" "$to")
  note "$name: longest tick gap ${gap} s over $((to - from)) s; resident $before -> $after kB"
  pass "$name: the program lives on"
  check "$name: a tick in every second" test "$gap" -le 1
  check "$name: resident memory within 10 MB ($before -> $after kB)" test $((after - before)) -lt 10240
}

# drawn: every docked icon shows the tray's colour at its corner and a
# picture in its middle (neither the tray's colour nor Qt's light grey).
drawn() {
  local icon size corner middle bad=0
  while read -r icon size corner middle; do
    if [ "$corner" != "$PANEL_COLOUR" ] || [ "$middle" = "$PANEL_COLOUR" ] || [ "$middle" = '#efefef' ]; then
      bad=1
    fi
  done < <(x pixels "$PANEL")
  return "$bad"
}
seen_drawn() {
  local shown; shown=$(x pixels "$PANEL" | tr '\n' ';')
  note "$1: on the screen (window, size, corner, middle): $shown"
  check "$1: every icon drawn, the tray's colour around it, within 2 s" wait_for 2 drawn
}

echo "# resize storm: the docked windows resized between 16 and 32 px, as fast as the server goes"
attacked "resize storm" 1 resize "$PANEL" 6
x slot "$PANEL" 24 >/dev/null
seen_drawn "resize storm"

echo "# 200,000 made-up ConfigureNotify events, 16 to 32 px"
attacked "forged ConfigureNotify" 1 forge "$PANEL" 200000 16 32
seen_drawn "forged ConfigureNotify"

echo "# 4 made-up ConfigureNotify events of 4000 to 5000 px"
attacked "forged huge sizes" 2 forge "$PANEL" 4 4000 5000
seen_drawn "forged huge sizes"

echo "# 20,000 made-up MANAGER announcements on the root window"
attacked "MANAGER flood" 2 manager 20000
seen_drawn "MANAGER flood"

echo "# a slot of 5000 x 5000 px, then 24 px again"
attacked "5000 px slot" 3 slot "$PANEL" 5000
x slot "$PANEL" 24 >/dev/null
seen_drawn "5000 px slot"

echo "# the panel partly off the screen while the icons are drawn again, then moved back"
fresh
x move "$PANEL" -14 700 >/dev/null
x slot "$PANEL" 26 >/dev/null
x slot "$PANEL" 24 >/dev/null
sleep 1
x move "$PANEL" 100 700 >/dev/null
seen_drawn "panel back on the screen"

sigterm_ends "$APP_PID" "hostile tray"
finish
