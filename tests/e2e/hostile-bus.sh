#!/usr/bin/env bash
# The program against a hostile or broken session bus, in a real X server with
# an XEmbed tray (icewm): a watcher that answers nothing, answers all but the
# registration, drops each item, or takes them with no host drawing them
# (each otherwise answering as a panel's watcher does, with a host registered:
# where Qt's own tray icon would go to the bus rather than to the XEmbed
# tray); a process after the items' names; a bus address that leads nowhere;
# the bus killed while running; floods of calls, replies read or not;
# oversized and odd menu calls. Measured: tick timing (the log's lines, one a
# second at least), answers to a well-behaved caller, resident memory, and
# where the icons are.
# Usage: tests/e2e/hostile-bus.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: hostile-bus.sh path/to/lumitrax}")
source "$here/lib.sh"
for tool in python3 dbus-daemon xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "hostile-bus: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
done
client() { timeout 60 python3 "$here/hostile-bus/busclient.py" "$@"; }
note() { echo "#    $*"; }

start_x

# own_bus NAME: a private bus of its own for one case; BUS_PID is the daemon.
own_bus() {
  mkdir -p "$E2E_TMP/$1"
  dbus-daemon --session --nofork --address="unix:path=$E2E_TMP/$1/bus" --print-address=4 4>"$E2E_TMP/$1/busaddr" \
    >"$E2E_TMP/$1/dbus.log" 2>&1 &
  BUS_PID=$!
  E2E_PIDS+=("$BUS_PID")
  wait_for 5 test -s "$E2E_TMP/$1/busaddr" || { echo "dbus-daemon did not start"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/$1/bus"
}

# side NAME COMMAND...: a helper process of the case; its output in NAME.out.
side() {
  local name=$1; shift
  "$@" >"$E2E_TMP/$name.out" 2>&1 &
  E2E_PIDS+=($!)
  SIDE_PID=$!
}
said() { grep -q "$2" "$E2E_TMP/$1.out" 2>/dev/null; }

LOGGED_INI() { printf '[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\nRefreshInterval=500\r\nLogging=1\r\nLogFile=%s\r\nShowFree=0\r\n' "$1"; }
# start_logged NAME: the program with all four icons and its log at DIR/ticks.log
start_logged() {
  DIR=$(new_instance "$1" "$(LOGGED_INI "$E2E_TMP/$1/ticks.log")")
  START=$(($(date +%s) + 2))  # the start itself may take a second or two
  start_program "$DIR"
}
# ticks_every_second LOG FROM TO: a tick line in each whole second after FROM
# and before TO (epoch seconds): no tick came more than a second late.
ticks_every_second() {
  local s missing=""
  for ((s = $2 + 1; s < $3; s++)); do
    grep -q "^$(date -d "@$s" +%H:%M:%S) SWP" "$1" 2>/dev/null || missing+=" $(date -d "@$s" +%H:%M:%S)"
  done
  [ -z "$missing" ] || { note "no tick in:$missing"; return 1; }
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# item_name WATCHER N: the name of the Nth item that came to the stand-in watcher WATCHER
item_name() { awk '$1 == "registered" || $1 == "asked" {print $2}' "$E2E_TMP/$1.out" | sed -n "$2p"; }
four_icons() { has_icon_count "$APP_PID" 4; }
ends_on_sigterm() {
  kill -TERM "$APP_PID" 2>/dev/null
  wait_for "$1" process_gone "$APP_PID"
}
# quick_answer LIMIT_MS ARGS...: answered (a reply or an error) within
# LIMIT_MS, at one of three tries (a loaded machine may delay one); a call
# left unanswered for 3 s counts as never answered.
quick_answer() {
  local limit=$1 try out; shift
  for try in 1 2 3; do
    out=$(client call "$@")
    note "$* -> $out"
    [[ $out == *none ]] && return 1
    [ "${out%% *}" -lt "$limit" ] && return 0
  done
  return 1
}
end_case() {
  end_program "$APP_PID"
  local p
  for p in "$@"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  unset DBUS_SESSION_BUS_ADDRESS
}

echo "# 6: a watcher that answers nothing"
own_bus silent
side silent-watcher client watcher silent; watcher=$SIDE_PID
wait_for 5 said silent-watcher ready
start_logged silent
# The registrations run out of time (2 s each); the XEmbed icons ask nothing of
# the bus, so they come at once then.
check "6: the icons are in the XEmbed tray within 8 s" wait_for 8 four_icons
# Past the bus's own 25-s time-out, where a call without its own limit ends.
while (($(date +%s) < START + 30)); do sleep 0.5; done
check "6: ticks on time with a silent watcher, 30 s" ticks_every_second "$DIR/ticks.log" "$START" "$(date +%s)"
check "6: a host's GetLayout answered within 1 s" quick_answer 1000 "$(item_name silent-watcher 1)" /MenuBar com.canonical.dbusmenu GetLayout iias '[0, -1, []]'
check "6: SIGTERM ends it" ends_on_sigterm 5
end_case "$watcher" "$BUS_PID"

echo "# 6: a watcher that answers all but the registration"
own_bus unanswered
side unanswered-watcher client watcher unanswered; watcher=$SIDE_PID
wait_for 5 said unanswered-watcher ready
start_logged unanswered
check "6: the icons are in the XEmbed tray within 8 s" wait_for 8 four_icons
check "6: ticks on time meanwhile" ticks_every_second "$DIR/ticks.log" "$START" "$(date +%s)"
end_case "$watcher" "$BUS_PID"

echo "# 10: a watcher that drops each item right after taking it"
own_bus dropper
side dropper-watcher client watcher dropper; watcher=$SIDE_PID
wait_for 5 said dropper-watcher ready
start_logged dropper
# four_icons_for SECONDS: four icons, seen at every look over SECONDS.
four_icons_for() { local i; for ((i = 0; i < $1 * 10; i++)); do four_icons || return 1; sleep 0.1; done; }
settled_in_xembed() { four_icons_for 3; }
check "10: the icons end up in the XEmbed tray for good" wait_for 30 settled_in_xembed
end_case "$watcher" "$BUS_PID"

# four_registered NAME: the stand-in watcher NAME has taken four items.
four_registered() { [ "$(grep -c '^registered' "$E2E_TMP/$1.out")" -ge 4 ]; }

echo "# 11: a watcher that takes the items, with no host to draw them (kded5, GNOME Flashback)"
own_bus hostless
side hostless-watcher client watcher hostless; watcher=$SIDE_PID
wait_for 5 said hostless-watcher ready
start_logged hostless
check "11: four items registered with the watcher" wait_for 10 four_registered hostless-watcher
check "11: ... and the icons in the XEmbed tray within 8 s" wait_for 8 four_icons
names=$(awk '$1 == "registered" {print $2}' "$E2E_TMP/hostless-watcher.out" | sort -u)
side host client host 5 $names
wait_for 5 said host ready
check "11: a host reads the items: the XEmbed icons leave within 2 s" wait_for 2 has_icon_count "$APP_PID" 0
wait_for 10 said host gone
check "11: the host ends: the icons are back in the XEmbed tray within 4 s" wait_for 4 four_icons
end_case "$watcher" "$BUS_PID"

echo "# 9: a process after the items' names"
own_bus squat
side good-watcher client watcher good; watcher=$SIDE_PID
wait_for 5 said good-watcher ready
start_logged squat
check "9: four items registered with the watcher" wait_for 10 four_registered good-watcher
squatters=()
for n in 1 2 3 4; do side "squat$n" client squat "$(item_name good-watcher "$n")"; squatters+=("$SIDE_PID"); done
# squatters_say PATTERN: every squatter said it
squatters_say() { local n; for n in 1 2 3 4; do said "squat$n" "$1" || return 1; done; }
wait_for 5 squatters_say .
check "9: no item's name can be taken or waited for" squatters_say ^failed
check "9: the watcher lists four items, no more" test "$(grep -c '^registered' "$E2E_TMP/good-watcher.out")" -eq 4
end_case "$watcher" "${squatters[@]}" "$BUS_PID"

echo "# 7: a bus address that leads nowhere"
mkdir -p "$E2E_TMP/nowhere"
side mute python3 "$here/hostile-bus/nowhere.py" "$E2E_TMP/nowhere/mute" mute; mute=$SIDE_PID
side junk python3 "$here/hostile-bus/nowhere.py" "$E2E_TMP/nowhere/junk" junk; junk=$SIDE_PID
wait_for 5 test -S "$E2E_TMP/nowhere/junk"
own_bus stopped; stopped=$BUS_PID
kill -STOP "$stopped"
for kind in mute junk stopped; do
  case $kind in
    stopped) address="unix:path=$E2E_TMP/stopped/bus" ;;
    *) address="unix:path=$E2E_TMP/nowhere/$kind" ;;
  esac
  export DBUS_SESSION_BUS_ADDRESS=$address
  start_logged "nowhere-$kind"
  check "7: starts on the XEmbed tray within 5 s (a bus that is $kind)" wait_for 5 four_icons
  check "7: SIGTERM ends it within 5 s (a bus that is $kind)" ends_on_sigterm 5
  end_case
done
kill -CONT "$stopped"
end_case "$mute" "$junk" "$stopped"

echo "# 8: the session bus killed while running"
own_bus killed
side killed-watcher client watcher good; watcher=$SIDE_PID
wait_for 5 said killed-watcher ready
start_logged killed
check "8: the items go to the watcher first" wait_for 10 four_registered killed-watcher
check "8: ... and not to the XEmbed tray" has_icon_count "$APP_PID" 0
kill "$BUS_PID"  # the watcher lives on, cut off
check "8: once the bus is gone the icons are in the XEmbed tray" wait_for 5 four_icons
check "8: ticks go on" bash -c 'sleep 3; [ -n "$(find "$1" -newermt "-1 second")" ]' _ "$DIR/ticks.log"
end_case "$watcher"

echo "# 1-5: calls of a client and floods"
own_bus flood
side flood-watcher client watcher good; watcher=$SIDE_PID
wait_for 5 said flood-watcher ready
start_logged flood
wait_for 10 four_registered flood-watcher
ITEM=$(item_name flood-watcher 1)
for args in '[0, "label"]' '[99, "label"]' '[3, "icon-name"]'; do
  check "1: GetProperty $args answered within 100 ms" quick_answer 100 "$ITEM" /MenuBar com.canonical.dbusmenu GetProperty is "$args"
done
before=$(rss_kb "$APP_PID")
from=$(date +%s)
for size in "30000 5000" "650000 2"; do
  out=$(client groups "$ITEM" $size)
  note "GetGroupProperties $size -> $out"
  # The largest request is 2.6 MB: its way through the bus daemon alone takes
  # most of a second on a loaded machine, so it is given 3 s.
  limit=100; [ "${size%% *}" -gt 100000 ] && limit=3000
  check "2/3: GetGroupProperties of $size ids x names refused within $limit ms" test "${out#* }" = error -a "${out%% *}" -lt "$limit"
done
check "2/3: ticks on time meanwhile" ticks_every_second "$DIR/ticks.log" "$from" "$(date +%s)"
check "3: the item is still on the bus" quick_answer 1000 "$ITEM" /StatusNotifierItem org.freedesktop.DBus.Peer Ping "" '[]'
check "3: resident memory grew less than 10 MB ($before -> $(rss_kb "$APP_PID") kB)" test $(($(rss_kb "$APP_PID") - before)) -lt 10240

# The first activation opens the settings window, and what that takes stays:
# it is opened before, so that the floods' figures are the floods' own.
client call "$ITEM" /StatusNotifierItem org.kde.StatusNotifierItem Activate ii '[0, 0]' >/dev/null
wait_for 5 has_client_window "$APP_PID"
sleep 2
for mode in noread read; do
  # The unanswered flood as long as a real one was measured: 300,000 calls in 30 s.
  seconds=10; [ "$mode" = noread ] && seconds=30
  before=$(rss_kb "$APP_PID")
  from=$(date +%s)
  side "flood-$mode" client flood "$ITEM" "$seconds" 10000 "$mode"; flooder=$SIDE_PID
  side "probe-$mode" client probe "$ITEM" 9
  probe=$SIDE_PID
  wait_for 30 process_gone "$probe"
  wait_for 40 process_gone "$flooder"
  worst=$(cat "$E2E_TMP/probe-$mode.out")
  note "flood ($mode): $(cat "$E2E_TMP/flood-$mode.out") calls, slowest GetLayout $worst ms"
  check "4: a host's GetLayout answered within 1 s during a flood, replies $mode" test "$worst" -ge 0 -a "$worst" -lt 1000
  check "4: ticks on time during the flood ($mode)" ticks_every_second "$DIR/ticks.log" "$from" "$(date +%s)"
  sleep 2
  check "4: resident memory grew less than 10 MB ($mode: $before -> $(rss_kb "$APP_PID") kB)" test $(($(rss_kb "$APP_PID") - before)) -lt 10240
  # What the flood took is given back once it is over.
  back() { (($(rss_kb "$APP_PID") - before < 2048)); }
  wait_for 10 back
  check "4: resident memory back within 2 MB after the flood ($mode: $before -> $(rss_kb "$APP_PID") kB)" back
done
# The flood opened the settings window; nothing of it may be left.
check "5: the settings window is open and shown after the flood" wait_for 5 has_client_window "$APP_PID"
check "5: SIGTERM ends it" ends_on_sigterm 10
end_case "$watcher" "$BUS_PID"

finish
