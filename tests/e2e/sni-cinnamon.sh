#!/usr/bin/env bash
# End-to-end checks in Cinnamon 5.6 (window manager, compositor and panel in
# one process) under Xvfb with a private session bus. Its xapp-sn-watcher
# hosts the items and hands them to the panel's "XApp Status" applet, which
# passes clicks back to it; the watcher draws the exported menu. The program
# starts before Cinnamon (autostart at login): four icons in the order of the
# icons, a left click opens the settings window, no empty menu while it is
# open, "Beenden" from the menu ends the program with exit code 0; then a
# copy started while Cinnamon runs shows four icons and ends the same way.
# Each start notes how long the four icons took; with an icon missing, the
# check says whose fault it is (the program's trace is on for that).
# Then xapp-sn-watcher is made to drop an item of the second copy (a client
# whose bus name begins the item's leaves): it must come back.
# The compositor draws the screen: pictures come from Cinnamon over D-Bus.
# Keys sent through XTEST reach no window here, so everything is clicked.
# Usage: tests/e2e/sni-cinnamon.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-cinnamon.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
SNI=1 ORDER_BUTTON=2 ORDER_MEMBER=SecondaryActivate  # a middle click
HOST_ORDER="swap ram cpu res" SETTLE=3  # the applet sorts the items by title, as they come
WATCHER_ORDER=unordered  # xapp-sn-watcher lists its items in no order of their coming

hosts_session sni-cinnamon cinnamon
[ -x /usr/libexec/xapps/sn-watcher/xapp-sn-watcher ] ||
  { echo "sni-cinnamon: missing xapp-sn-watcher (scripts/install-deps.sh)"; exit 1; }
export XDG_CURRENT_DESKTOP=X-Cinnamon
# xapp-sn-watcher hands the applet each picture as a file in /dev/shm, two
# for each item taken in turns, and leaves those of its icons there when it
# ends: this run's go with it, not those of runs beside it
xapp_pictures() {
  local p f
  for p in $(xapp_icons); do
    f=$(xapp_prop "$p" IconName)
    [[ $f == /dev/shm/xapp-tmp-*.png ]] && echo "${f%-*.png}"-{0,1}.png
  done
}
keep_program_logs() {  # with the run's pictures and logs (E2E_SHOTS): each copy's trace
  local d
  [ -n "${E2E_SHOTS-}" ] && [ -d "$E2E_SHOTS" ] || return 0
  for d in "$RUN"/*/; do [ -f "$d/stderr.log" ] && cp "$d/stderr.log" "$E2E_SHOTS/$(basename "$d")-stderr.log"; done
}
trap 'xapp_pictures >"$RUN/pictures" 2>/dev/null; end_session; keep_program_logs; xargs -r rm -f <"$RUN/pictures"; rm -rf "$HOSTS_TMP"' EXIT
mkdir -p "$HOME/.config/autostart"  # the window list reads it
watch_calls

screen_shot() {
  timeout 10 gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.Screenshot false false "$1" >/dev/null 2>&1
}
PANEL_PID="" SNW_PID=""
start_panel() {
  cinnamon --replace >>"$RUN/panel.log" 2>&1 &
  PANEL_PID=$!
  SNI_PIDS+=("$PANEL_PID")
  wait_for 60 host_up || { echo "Cinnamon hosts no StatusNotifierItems"; return 1; }
  SNW_PID=$(bus_pid org.kde.StatusNotifierWatcher)
  wait_for 30 eval 'bus status org.x.StatusIconMonitor.cinnamon_0 >/dev/null'
}
keys_reach_no_window
# the panel: at the bottom, 40 px
icons() { gauge_columns 728 40 0 1024; }
icon_y() { echo 748; }
host_menus() { popups | awk -v p="$SNW_PID" '$5 == p'; }

# An icon missing (seen once in five fresh starts: system resources, for 40 s):
# whose fault, item by item, from the program's trace (the name each item
# registered as) and what the watcher and xapp-sn-watcher hold. The
# program's, when its item was never taken or does not answer. Cinnamon's
# xapp-sn-watcher's, when it no longer lists an item it took: when a client
# leaves the bus it drops an item whose bus name merely begins with that
# client's name (one of those on ":1.90" to ":1.99" when ":1.9" leaves) and
# tells no one, so the item stays gone; or when it made no icon for a listed
# item, or the picture file it hands the applet (IconName, a PNG in /dev/shm
# that it rewrites at every new picture) is gone or empty. Else the applet's
# drawing.
XAPP=org.x.StatusIcon.xapp_sn_watcher
xapp_icons() { bus tree --list "$XAPP" | grep '^/org/x/StatusIcon/Icon'; }
xapp_prop() {  # as gdbus writes it, unquoted (busctl would escape the dash in the names)
  gdbus call --session -d "$XAPP" -o "$1" -m org.freedesktop.DBus.Properties.Get org.x.StatusIcon "$2" 2>/dev/null |
    sed "s/^(<\(.*\)>,)$/\1/; s/^'//; s/'$//"
}
# every client that comes and goes on the bus, in order: "came NAME" or "left NAME"
watch_names() {
  stdbuf -oL dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" \
    "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'" >"$RUN/names.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 5 test -s "$RUN/names.log"
}
names_seen() {
  awk -F'"' '/member=NameOwnerChanged/ { n = 0; next }
    /^ *string / { v[++n] = $2; if (n == 3 && v[1] ~ /^:/) print (v[3] == "" ? "left" : "came"), v[1] }' "$RUN/names.log"
}
# prefix_left NAME: the clients that left after NAME came whose names begin NAME
prefix_left() { names_seen | awk -v n="$1" '$2 == n && $1 == "came" { on = 1; next }
  on && $1 == "left" && length($2) < length(n) && substr(n, 1, length($2)) == $2 { print $2 }' | paste -sd ' '; }
# "ID NAME": the bus name each of the program's items last registered as (its trace)
registered_as() {
  sed -n 's/.* \(lumitrax-[a-z]*\) registration as \([^ ]*\) accepted$/\1 \2/p' "$RUN/$APP_NAME/stderr.log" |
    awk '{ last[$1] = $2 } END { for (id in last) print id, last[id] }' | sort
}
explain_missing_icons() {
  local id name title p file listed left
  listed=" $(item_names | paste -sd ' ') "
  while read -r id name; do
    if [[ $listed != *" $name "* ]]; then
      left=$(prefix_left "$name")
      if [ -n "$left" ]; then note "$id: taken as $name, then dropped by xapp-sn-watcher when $left left the bus (xapp-sn-watcher)"
      else note "$id: taken as $name, but the watcher no longer lists it (xapp-sn-watcher)"; fi
      continue
    fi
    title=$(item_prop "$name" Title | tr -d "'")
    if ! timeout 3 gdbus call --session -d "$name" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.GetAll \
      org.kde.StatusNotifierItem >/dev/null 2>&1; then
      note "$id: the item does not answer within 3 s (the program)"
      continue
    fi
    for p in $(xapp_icons); do
      [ "$(xapp_prop "$p" Name)" = "${title,,}" ] || continue
      file=$(xapp_prop "$p" IconName)
      if [ -s "$file" ]; then note "$id: xapp-sn-watcher's icon $p, visible $(xapp_prop "$p" Visible), picture $file (if it is missing: the applet's drawing)"
      else note "$id: xapp-sn-watcher's icon $p points at a picture that is gone or empty: $file (xapp-sn-watcher)"; fi
      continue 2
    done
    note "$id: listed as $name and answering, but xapp-sn-watcher made no icon for it (xapp-sn-watcher)"
  done < <(registered_as)
  note "the program's items taken by the watcher: $(registered_as | wc -l) (the rest: the program);" \
    "the watcher lists $(item_count) items, xapp-sn-watcher has $(xapp_icons | wc -l) icons"
  note "the program's own account (tray trace of RUN/$APP_NAME):"
  grep -E 'goes to|registration|read by|dropped|watcher' "$RUN/$APP_NAME/stderr.log" | tail -40 | while read -r line; do note "  $line"; done
  if wait_for 60 icons_shown 4; then note "all four on the screen $(((${EPOCHREALTIME/./} - T0) / 1000)) ms after $T0_WHAT"
  else note "still $(icons | wc -l) icons on the screen 60 s later"; fi
  shot icons-later
}

# the copies run with their tray trace on: it tells which tray took each icon and when
TRACE=(QT_LOGGING_RULES=lumitrax.tray.debug=true)
APP_NAME=""
run_program() { APP_NAME=$1; start_program "$1" "${TRACE[@]}"; }
# icons_timed PREFIX: the four icons, and how long they took from T0 (T0_WHAT)
icons_timed() {
  wait_for 15 icons_shown 4 && note "$1four icons on the screen $(((${EPOCHREALTIME/./} - T0) / 1000)) ms after $T0_WHAT"
  four_icons_appear "$1"
}

# The watcher's drop on purpose: a client holds ":1.K" while the second copy's
# items take names from ":1.K0" on, then leaves; the item dropped unannounced
# must register again.
HOLDER="" HELD=""
hold_name_prefix() {
  local out
  coproc HOLDING { exec /usr/bin/python3 "$here/hosts/name-prefix-holder.py" "$DBUS_SESSION_BUS_ADDRESS"; }
  # bash forgets a coprocess's pid and pipes once it ends
  HOLDER=$HOLDING_PID out=${HOLDING[0]}
  SNI_PIDS+=("$HOLDER")
  read -r -t 20 HELD <&"$out" && read -r -t 60 _ <&"$out"
}
release_name_prefix() {
  kill "$HOLDER"
  wait_for 5 eval '! kill -0 "$HOLDER" 2>/dev/null'
  if wait_for 5 grep -q "no longer in the watcher's list" "$RUN/$APP_NAME/stderr.log"; then
    note "xapp-sn-watcher dropped $(grep -c "no longer in the watcher's list" "$RUN/$APP_NAME/stderr.log") item(s) when $HELD left"
  else
    note "the program saw none of its items dropped when $HELD left (names $(registered_as | awk '{print $2}' | paste -sd ' '))"
  fi
  check "an item xapp-sn-watcher drops unannounced registers again: four items, four icons" \
    wait_for 15 eval 'has_items 4 && icons_shown 4'
}

watch_names
run_program early
sleep 2
T0=${EPOCHREALTIME/./} T0_WHAT="Cinnamon started"
start_panel || exit 1
icons_timed "started before Cinnamon: "
check_gestures
hold_name_prefix || { echo "sni-cinnamon: no bus name could be held"; exit 1; }
T0=${EPOCHREALTIME/./} T0_WHAT="the program started"
run_program second
icons_timed "started while Cinnamon runs: "
release_name_prefix
check_open_and_end
sni_finish
