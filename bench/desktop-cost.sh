#!/usr/bin/env bash
# What the desktop pays for the tray items: Lumitrax and the plain Qt tray
# program (bare_tray: four icons, tooltips and bar pictures from the same
# reads), each on an XFCE panel of its own (Xvfb, private session bus, the
# panel with its systray plugin), side by side for one window with the
# machine's own changing figures and no menu open. For each: the signals the
# program sends, the calls the panel makes back, the bytes both ways on the
# bus (dbus-monitor --pcap, counted by support/bus-traffic.py), and the
# panel's own processor time in the window.
#
# Usage: bench/desktop-cost.sh path/to/lumitrax [path/to/bare_tray]
#        (COST_WINDOW=seconds, default 60; bare_tray defaults to bench/bare_tray
#        in the program's build folder)
# Exits 1 when Lumitrax costs the desktop more than the plain program (host
# calls, bytes, panel time; the panel's time with a 10 % allowance for noise)
# or sends LayoutUpdated with no menu open; 2 when something is missing.
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: desktop-cost.sh path/to/lumitrax [path/to/bare_tray]}")
BARE=$(readlink -f "${2:-$(dirname "$PROGRAM")/bench/bare_tray}")
WINDOW=${COST_WINDOW:-60}
source "$here/../tests/e2e/sni/lib.sh"
for tool in Xvfb xfce4-panel dbus-daemon dbus-monitor busctl /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "desktop-cost: missing tool $tool (scripts/install-deps.sh)"; exit 2; }
done
for file in "$PROGRAM" "$BARE"; do
  [ -x "$file" ] || { echo "desktop-cost: $file is not a program"; exit 2; }
done

RUN=$(mktemp -d /tmp/lumitrax-desktop-cost.XXXXXX)
chmod 755 "$RUN"
trap 'sni_cleanup; rm -rf "$RUN"' EXIT

# cpu_ns PID...: nanoseconds their threads have run so far.
cpu_ns() {
  local p
  for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done | awk '{s += $1} END {printf "%.0f\n", s}'
}

# start_desk NAME COMMAND...: Xvfb, a bus and an XFCE panel under $RUN/NAME,
# then COMMAND on it; sets DESK_BUS[NAME], DESK_PANEL[NAME] (the panel and its
# helpers) and DESK_APP[NAME].
declare -A DESK_BUS DESK_PANEL DESK_APP
start_desk() {
  local name=$1 dir=$RUN/$1 p panel helpers; shift
  mkdir -p "$dir"
  start_x_and_bus "$dir" || exit 2
  xfce_panel_config "$dir"
  xfce4-panel --disable-wm-check >"$dir/panel.log" 2>&1 &
  panel=$!
  SNI_PIDS+=("$panel")
  wait_for 20 host_up || { echo "desktop-cost: the $name panel did not host StatusNotifierItems"; exit 2; }
  helpers=$(pgrep -P "$panel" | tr '\n' ' ')
  p=$(bus_pid org.xfce.Xfconf); [ -n "$p" ] && SNI_PIDS+=("$p")
  for p in $helpers; do SNI_PIDS+=("$p"); done
  "$@" >"$dir/app.log" 2>&1 &
  DESK_APP[$name]=$!
  SNI_PIDS+=("${DESK_APP[$name]}")
  wait_for 20 has_items 4 || { echo "desktop-cost: $name did not register four items"; exit 2; }
  DESK_BUS[$name]=$DBUS_SESSION_BUS_ADDRESS
  DESK_PANEL[$name]="$panel $helpers"
}

mkdir -p "$RUN/app"
cp "$PROGRAM" "$RUN/app/lumitrax"
printf '%s' "$ALL_ON" >"$RUN/app/Quobal.ini"
start_desk lumitrax "$RUN/app/lumitrax"
start_desk bare "$BARE" 500

sleep 3  # the first ticks give every item its picture and text
declare -A MONITOR PANEL_START
for name in lumitrax bare; do
  dbus-monitor --address "${DESK_BUS[$name]}" --pcap >"$RUN/$name.pcap" 2>"$RUN/$name.monitor.log" &
  MONITOR[$name]=$!
  SNI_PIDS+=("${MONITOR[$name]}")
done
sleep 1  # the monitors are listening
for name in lumitrax bare; do
  # shellcheck disable=SC2086
  PANEL_START[$name]=$(cpu_ns ${DESK_PANEL[$name]})
done
sleep "$WINDOW"
declare -A PANEL_NS
for name in lumitrax bare; do
  # shellcheck disable=SC2086
  PANEL_NS[$name]=$(($(cpu_ns ${DESK_PANEL[$name]}) - PANEL_START[$name]))
  kill "${MONITOR[$name]}" 2>/dev/null
  wait "${MONITOR[$name]}" 2>/dev/null
done

# The program's names on its bus: its unique connections and the item names.
names_of() {
  busctl --address="${DESK_BUS[$1]}" list --no-legend 2>/dev/null | awk -v pid="${DESK_APP[$1]}" '$2 == pid {print $1}'
}
declare -A TRAFFIC
for name in lumitrax bare; do
  kill -0 "${DESK_APP[$name]}" 2>/dev/null || { echo "desktop-cost: $name ended during the window"; exit 1; }
  # shellcheck disable=SC2046
  TRAFFIC[$name]=$(/usr/bin/python3 "$here/support/bus-traffic.py" "$RUN/$name.pcap" $(names_of "$name"))
done

figure() { echo "${TRAFFIC[$1]}" | awk -v key="$2" '{v = $NF; $NF = ""; sub(/ $/, ""); if ($0 == key) print v}' | head -n1; }
sum_of() { echo "${TRAFFIC[$1]}" | awk -v prefix="$2" 'index($0, prefix) == 1 {s += $NF} END {print s + 0}'; }
row() { printf '%-34s %12s %12s\n' "$@"; }

echo
echo "desktop-cost: ${WINDOW} s on xfce4-panel, no menu open"
row "" "Lumitrax" "plain Qt"
keys=$(for name in lumitrax bare; do echo "${TRAFFIC[$name]}"; done | awk '{$NF = ""; sub(/ $/, ""); print}' | sort -u)
while IFS= read -r key; do
  [ -n "$key" ] || continue
  row "$key" "$(figure lumitrax "$key")" "$(figure bare "$key")"
done <<<"$keys"
declare -A CALLS SIGNALS BYTES
for name in lumitrax bare; do
  CALLS[$name]=$(sum_of "$name" "call ")
  SIGNALS[$name]=$(sum_of "$name" "signal ")
  BYTES[$name]=$(($(sum_of "$name" "bytes-out") + $(sum_of "$name" "bytes-in")))
done
row "signals sent" "${SIGNALS[lumitrax]}" "${SIGNALS[bare]}"
row "calls from the panel" "${CALLS[lumitrax]}" "${CALLS[bare]}"
row "bytes on the bus" "${BYTES[lumitrax]}" "${BYTES[bare]}"
row "panel CPU ms" "$((PANEL_NS[lumitrax] / 1000000))" "$((PANEL_NS[bare] / 1000000))"

missed=0
goal() {  # goal TEXT FIGURES MET
  local verdict=met
  [ "$3" = 1 ] || { verdict=MISSED; missed=1; }
  printf '%-52s %-24s %s\n' "$1" "$2" "$verdict"
}
echo
layout=$(figure lumitrax "signal LayoutUpdated")
goal "no LayoutUpdated with no menu open" "${layout:-0}" "$(( ${layout:-0} == 0 ? 1 : 0 ))"
goal "host calls at most the plain program's" "${CALLS[lumitrax]} / ${CALLS[bare]}" "$((CALLS[lumitrax] <= CALLS[bare] ? 1 : 0))"
goal "bytes on the bus at most the plain program's" "${BYTES[lumitrax]} / ${BYTES[bare]}" "$((BYTES[lumitrax] <= BYTES[bare] ? 1 : 0))"
goal "panel CPU at most the plain program's (+10 %)" "$((PANEL_NS[lumitrax] / 1000000)) / $((PANEL_NS[bare] / 1000000)) ms" \
  "$((PANEL_NS[lumitrax] * 10 <= PANEL_NS[bare] * 11 ? 1 : 0))"
exit "$missed"
