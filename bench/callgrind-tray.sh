#!/usr/bin/env bash
# Instructions spent by Lumitrax and by the plain Qt tray program (bare_tray)
# over the same window of ticks in a real X server with an XEmbed tray (Xvfb
# and icewm, as the end-to-end checks run), counted by callgrind: a figure
# that a loaded machine does not move. Collection starts once the four icons
# are docked (instrumentation switched on then), so the start-up is not counted. Prints for each program the
# instructions of the window and of its tray drawing (Lumitrax: the icon's
# own drawing; bare_tray: Qt's tray icon paint and its backing store flush).
# Usage: bench/callgrind-tray.sh path/to/lumitrax [path/to/bare_tray] [INTERVAL_MS]
# (CALLGRIND_WINDOW seconds, default 30; its output files stay in CALLGRIND_OUT
# when that names a folder).
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: callgrind-tray.sh path/to/lumitrax [path/to/bare_tray] [INTERVAL_MS]}")
BARE=$(readlink -f "${2:-$(dirname "$PROGRAM")/bench/bare_tray}")
INTERVAL=${3:-500}
WINDOW=${CALLGRIND_WINDOW:-30}
for tool in valgrind callgrind_control callgrind_annotate Xvfb icewm xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "callgrind-tray: $tool is missing" >&2; exit 2; }
done
source "$here/../tests/e2e/lib.sh"
start_x

ini() {
  printf '[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n'
  printf '[System]\nConvertValues=0\nShowFree=0\nShowSomeNiceMessages=0\nRefreshInterval=%s\nLogging=0\n' "$1"
}

# counted NAME COMMAND...: runs COMMAND under callgrind, counts the window once
# four icons are up, prints the totals.
counted() {
  local name=$1 pid out="$E2E_TMP/$1.callgrind"; shift
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" "$@" >"$E2E_TMP/$name.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  wait_for 120 has_icon_count "$pid" 4 || { echo "callgrind-tray: $name showed no four icons" >&2; exit 1; }
  sleep 2
  callgrind_control -i on "$pid" >/dev/null
  sleep "$WINDOW"
  # Switched off again, nothing more is counted: the dump at the end holds
  # the window alone.
  callgrind_control -i off "$pid" >/dev/null
  kill "$pid"; wait "$pid" 2>/dev/null
  local dump=$out
  local total; total=$(callgrind_annotate "$dump" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  local drawing; drawing=$(callgrind_annotate --inclusive=yes "$dump" 2>/dev/null |
    awk '/IconWindow::Draw\(|QSystemTrayIconSys::paintEvent|QXcbBackingStore::flush\(/ {gsub(",", "", $1); s += $1} END {print s + 0}')
  printf '%-10s %6d ms ticks, %d s: %14d instructions, tray drawing %12d\n' "$name" "$INTERVAL" "$WINDOW" "$total" "$drawing"
  if [ -n "${CALLGRIND_OUT-}" ] && [ -d "$CALLGRIND_OUT" ]; then cp "$dump" "$CALLGRIND_OUT/$name.callgrind"; fi
}

dir=$(new_instance lumitrax "$(ini "$INTERVAL")")
counted lumitrax "$dir/lumitrax"
counted bare_tray "$BARE" "$INTERVAL"
