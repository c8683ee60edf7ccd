#!/usr/bin/env bash
# Lumitrax beside conky, and beside a plain Qt program doing the same reads
# with four tray icons (bare_tray), in a private X server with a tray (Xvfb and
# icewm, as the end-to-end checks run).
#
# Phase 1: Lumitrax with all four indicators at 500 ms and logging off, conky
# printing RAM, swap and every processor's load every 500 ms to a file, and
# bare_tray at 500 ms, side by side for one window of 60 s. Phase 2: Lumitrax
# and bare_tray at 50 ms, side by side for another window. Each process's time
# on a processor is the sum over its threads of /proc/PID/task/*/schedstat;
# memory is VmRSS at the end of the window. With --long, phase 2 goes on for
# 10 minutes and Lumitrax's VmRSS is sampled every 30 s to show that it stays
# flat.
#
# Usage: bench/compare-conky.sh [--long] path/to/lumitrax [path/to/bare_tray]
# (bare_tray defaults to bench/bare_tray in the program's build folder).
# Exits 1 when a goal is missed, 2 when something needed is missing.
here=$(cd "$(dirname "$0")" && pwd)

LONG=0
if [ "${1-}" = "--long" ]; then LONG=1; shift; fi
if [ -z "${1-}" ]; then
  echo "usage: $0 [--long] path/to/lumitrax [path/to/bare_tray]" >&2
  exit 2
fi
PROGRAM=$(readlink -f "$1")
BARE=$(readlink -f "${2:-$(dirname "$PROGRAM")/bench/bare_tray}")
WINDOW=${COMPARE_WINDOW:-60}  # seconds measured in each phase (COMPARE_WINDOW for a quick try)
LONG_WINDOW=600   # seconds of phase 2 with --long
SETTLE=5          # seconds between the icons' appearance and the window

missing=0
for tool in conky Xvfb icewm xprop xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "compare-conky: $tool is missing" >&2; missing=1; }
done
if ! command -v conky >/dev/null; then
  echo "compare-conky: install it with: apt-get install -y conky-cli" >&2
fi
for file in "$PROGRAM" "$BARE"; do
  [ -x "$file" ] || { echo "compare-conky: $file is not a program" >&2; missing=1; }
done
((missing)) && exit 2

source "$here/../tests/e2e/lib.sh"

# cpu_ns PID: nanoseconds its threads have run so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
# rss_kib PID: its resident memory in KiB.
rss_kib() { awk '/^VmRSS:/ {print $2}' /proc/"$1"/status 2>/dev/null; }

# measure SECONDS PID...: runs the window and sets CPU_NS[pid] (time run in
# it) and RSS_KIB[pid] (at its end).
declare -A CPU_NS RSS_KIB
measure() {
  local seconds=$1 pid; shift
  declare -A start
  for pid in "$@"; do start[$pid]=$(cpu_ns "$pid"); done
  sleep "$seconds"
  for pid in "$@"; do
    kill -0 "$pid" 2>/dev/null || { echo "compare-conky: process $pid ended during the window" >&2; exit 1; }
    CPU_NS[$pid]=$(($(cpu_ns "$pid") - start[$pid]))
    RSS_KIB[$pid]=$(rss_kib "$pid")
  done
}

ini() {
  printf '[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n'
  printf '[System]\nConvertValues=0\nShowFree=0\nShowSomeNiceMessages=0\nRefreshInterval=%s\nLogging=0\n' "$1"
}

# start_lumitrax NAME INTERVAL: a copy with its settings, up with four icons; sets APP_PID.
start_lumitrax() {
  local dir; dir=$(new_instance "$1" "$(ini "$2")")
  start_program "$dir"
  wait_for 20 has_icon_count "$APP_PID" 4 || { echo "compare-conky: Lumitrax at $2 ms showed no four icons" >&2; exit 1; }
}

conky_config() {
  local cpus="" i
  for ((i = 1; i <= $(nproc); i++)); do cpus+=" \${cpu cpu$i}%"; done
  cat <<CONF
conky.config = {
  out_to_console = true,
  background = false,
  update_interval = 0.5,
  cpu_avg_samples = 1,
  no_buffers = true,
  use_spacer = 'none',
};
conky.text = [[RAM \${mem}/\${memmax} \${memperc}% Swap \${swap}/\${swapmax} \${swapperc}% CPU$cpus]];
CONF
}

start_x
xvfb_pid=${E2E_PIDS[0]}
wm_pid=${E2E_PIDS[1]}

echo "compare-conky: phase 1, Lumitrax at 500 ms beside conky and the bare tray program (${WINDOW} s)"
start_lumitrax slow 500
slow_pid=$APP_PID
conky_config >"$E2E_TMP/conky.conf"
conky -q -c "$E2E_TMP/conky.conf" >"$E2E_TMP/conky.out" 2>"$E2E_TMP/conky.err" &
conky_pid=$!
E2E_PIDS+=("$conky_pid")
# start_bare INTERVAL: the plain program, up with four icons; sets BARE_PID.
start_bare() {
  "$BARE" "$1" >"$E2E_TMP/bare-$1.log" 2>&1 &
  BARE_PID=$!
  E2E_PIDS+=("$BARE_PID")
  wait_for 20 has_icon_count "$BARE_PID" 4 || { echo "compare-conky: the bare tray program showed no four icons" >&2; exit 1; }
}
start_bare 500
bare_pid=$BARE_PID
sleep "$SETTLE"
measure "$WINDOW" "$slow_pid" "$conky_pid" "$bare_pid" "$xvfb_pid" "$wm_pid"
x_phase1=$((CPU_NS[$xvfb_pid] + CPU_NS[$wm_pid]))
[ -s "$E2E_TMP/conky.out" ] || { echo "compare-conky: conky printed nothing" >&2; cat "$E2E_TMP/conky.err" >&2; exit 1; }
kill "$slow_pid" "$conky_pid" "$bare_pid"
wait "$slow_pid" "$conky_pid" "$bare_pid" 2>/dev/null

echo "compare-conky: phase 2, Lumitrax and bare_tray at 50 ms (${WINDOW} s$( ((LONG)) && echo ", then on to ${LONG_WINDOW} s"))"
start_lumitrax fast 50
fast_pid=$APP_PID
start_bare 50
bare_fast_pid=$BARE_PID
sleep "$SETTLE"
measure "$WINDOW" "$fast_pid" "$bare_fast_pid" "$xvfb_pid" "$wm_pid"
x_phase2=$((CPU_NS[$xvfb_pid] + CPU_NS[$wm_pid]))
fast_cpu=${CPU_NS[$fast_pid]}
fast_rss=${RSS_KIB[$fast_pid]}
if ((LONG)); then
  long_start_cpu=$(cpu_ns "$fast_pid")
  samples=("$fast_rss")
  for ((t = WINDOW; t < LONG_WINDOW; t += 30)); do
    sleep 30
    kill -0 "$fast_pid" 2>/dev/null || { echo "compare-conky: Lumitrax ended during the long run" >&2; exit 1; }
    samples+=("$(rss_kib "$fast_pid")")
  done
  long_cpu=$(($(cpu_ns "$fast_pid") - long_start_cpu))
fi

percent() { awk -v ns="$1" -v s="$2" 'BEGIN {printf "%.3f", ns / (s * 1e9) * 100}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
row() { printf '%-28s %9s %12s %11s %10s\n' "$@"; }

echo
row "process" "interval" "CPU ms/${WINDOW}s" "% of a core" "VmRSS KiB"
row "Lumitrax" "500 ms" "$((CPU_NS[$slow_pid] / 1000000))" "$(percent "${CPU_NS[$slow_pid]}" "$WINDOW")" "${RSS_KIB[$slow_pid]}"
row "conky" "500 ms" "$((CPU_NS[$conky_pid] / 1000000))" "$(percent "${CPU_NS[$conky_pid]}" "$WINDOW")" "${RSS_KIB[$conky_pid]}"
row "Lumitrax" "50 ms" "$((fast_cpu / 1000000))" "$(percent "$fast_cpu" "$WINDOW")" "$fast_rss"
row "bare Qt, same reads" "500 ms" "$((CPU_NS[$bare_pid] / 1000000))" "$(percent "${CPU_NS[$bare_pid]}" "$WINDOW")" "${RSS_KIB[$bare_pid]}"
row "bare Qt, same reads" "50 ms" "$((CPU_NS[$bare_fast_pid] / 1000000))" "$(percent "${CPU_NS[$bare_fast_pid]}" "$WINDOW")" "${RSS_KIB[$bare_fast_pid]}"
row "Xvfb + icewm, phase 1" "-" "$((x_phase1 / 1000000))" "$(percent "$x_phase1" "$WINDOW")" "-"
row "Xvfb + icewm, phase 2" "-" "$((x_phase2 / 1000000))" "$(percent "$x_phase2" "$WINDOW")" "-"

missed=0
goal() {  # goal TEXT FIGURES MET
  local verdict=met
  [ "$3" = 1 ] || { verdict=MISSED; missed=1; }
  printf '%-52s %-28s %s\n' "$1" "$2" "$verdict"
}
below() { awk -v a="$1" -v b="$2" 'BEGIN {print ((a < b) ? 1 : 0)}'; }
echo
cpu_ratio=$(ratio "${CPU_NS[$slow_pid]}" "${CPU_NS[$conky_pid]}")
goal "CPU at 500 ms below conky's (Lumitrax / conky)" "$cpu_ratio" "$(below "${CPU_NS[$slow_pid]}" "${CPU_NS[$conky_pid]}")"
fast_percent=$(percent "$fast_cpu" "$WINDOW")
goal "CPU at 50 ms under 1 % of one core" "$fast_percent %" "$(below "$fast_percent" 1)"
within() { awk -v a="$1" -v b="$2" -v f="$3" 'BEGIN {print ((a <= f * b) ? 1 : 0)}'; }
goal "CPU at 500 ms within 1.1x the bare program's" "$(ratio "${CPU_NS[$slow_pid]}" "${CPU_NS[$bare_pid]}")" \
  "$(within "${CPU_NS[$slow_pid]}" "${CPU_NS[$bare_pid]}" 1.1)"
goal "CPU at 50 ms within 1.1x the bare program's" "$(ratio "$fast_cpu" "${CPU_NS[$bare_fast_pid]}")" \
  "$(within "$fast_cpu" "${CPU_NS[$bare_fast_pid]}" 1.1)"
goal "VmRSS at 500 ms within 1.1x the bare program's" "$(ratio "${RSS_KIB[$slow_pid]}" "${RSS_KIB[$bare_pid]}")" \
  "$(within "${RSS_KIB[$slow_pid]}" "${RSS_KIB[$bare_pid]}" 1.1)"
goal "VmRSS at 50 ms within 1.1x the bare program's" "$(ratio "$fast_rss" "${RSS_KIB[$bare_fast_pid]}")" \
  "$(within "$fast_rss" "${RSS_KIB[$bare_fast_pid]}" 1.1)"
if ((LONG)); then
  # Flat: after the first window it grows by at most 1 % (or 256 KiB).
  first=${samples[0]}
  last=${samples[${#samples[@]} - 1]}
  max=$first
  for s in "${samples[@]}"; do ((s > max)) && max=$s; done
  allowed=$(awk -v r="$first" 'BEGIN {a = r / 100; printf "%d", (a > 256 ? a : 256)}')
  echo "VmRSS at 50 ms every 30 s (KiB): ${samples[*]}"
  echo "CPU at 50 ms over the remaining $((LONG_WINDOW - WINDOW)) s: $(percent "$long_cpu" $((LONG_WINDOW - WINDOW))) % of a core"
  goal "VmRSS flat over ${LONG_WINDOW} s at 50 ms (growth KiB)" "$((max - first)) (last $((last - first)))" "$(((max - first) <= allowed ? 1 : 0))"
fi
exit "$missed"
