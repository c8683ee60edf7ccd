#!/usr/bin/env bash
# End-to-end checks on i3 4.22 with i3bar, whose tray hosts classic (XEmbed)
# icons only, under Xvfb with a private session bus, beside a
# StatusNotifierWatcher that nothing draws for:
#  - a watcher that says no host is there (some daemon of another desktop):
#    four icons in i3bar, a double click opens the settings window, no empty
#    menu while it is open, "Beenden" from the program's menu ends it with
#    exit code 0; a program started before i3 ends up in i3bar; the icons
#    keep one order, each docked once, with i3bar there first, started after
#    the program and restarted five times;
#  - KDE's kded5 with its watcher loaded (a KDE user on i3), which says a host
#    is there while none is: four icons in i3bar; when a host comes (an XFCE
#    panel holding its systray plugin alone, which draws the watcher's items)
#    they leave i3bar for it, none twice, and come back to i3bar when that
#    panel ends (and i3bar, whose tray the panel took over, has restarted).
# Usage: tests/e2e/sni-i3.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-i3.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
SNI=0

hosts_session sni-i3 i3 i3bar kded5 xfce4-panel /usr/bin/python3
# Xvfb's one output is "screen"; none is primary, where i3bar's tray goes by default
cat >"$RUN/i3.conf" <<'CONF'
# i3 config file (v4)
font pango:DejaVu Sans 9
bar {
  position bottom
  status_command while sleep 3600; do :; done
  tray_output screen
}
CONF

# the lone watcher first: it says no host is registered
/usr/bin/python3 "$HOSTS_LIB/lone-watcher.py" >"$RUN/lone-watcher.log" 2>&1 &
SNI_PIDS+=($!)
LONE_PID=$!
wait_for 10 grep -q ready "$RUN/lone-watcher.log" || { echo "the stand-in watcher did not start"; exit 1; }
check "a watcher that says no host is registered" eval '[ "$(watcher_prop IsStatusNotifierHostRegistered)" = "b false" ]'

PANEL=i3bar PANEL_COMMAND=(i3 -c "$RUN/i3.conf")  # i3 starts i3bar, which ends with it
ICON_MIN=12

check_first_start
check_late_start

# --- the icons' order: i3bar before the program, after it, restarted five times -----------
# i3bar puts the newest icon first
EXPECTED="cpu ram res swap"
i3bar_pid() {
  local p
  for p in $(find_own_clients); do [ "$(cat "/proc/$p/comm" 2>/dev/null)" = i3bar ] && echo "$p"; done
}
# restart_i3bar: i3 restarted in place, as a user reloading the session does,
# ends its i3bar and starts a new one
restart_i3bar() {
  local old
  old=$(i3bar_pid)
  i3-msg restart >/dev/null 2>&1
  [ -n "$old" ] && wait_for 15 process_gone "$old" && wait_for 20 tray_up
}
start_program order-first "${TRACE[@]}"
icons_in_order "started after i3bar: " order-first 4
stop_program
stop_panel
start_program order "${TRACE[@]}"
sleep 1
start_panel || exit 1
icons_in_order "i3bar started after the program: " order 4
for restart in 1 2 3 4 5; do
  check "i3bar restart $restart: a new i3bar holds the tray" restart_i3bar || break
  icons_in_order "i3bar restart $restart: " order $((4 * (restart + 1)))
done
stop_program
adopt_own_clients

# --- kded5's watcher: a host "registered", none there -----------------------------------
kill "$LONE_PID"
wait_for 10 watcher_gone
kded5 >"$RUN/kded.log" 2>&1 &
SNI_PIDS+=($!)
# outside a Plasma session kded loads the watcher when asked, as a KDE program does
wait_for 30 eval 'bus status org.kde.kded5 >/dev/null' &&
  bus call org.kde.kded5 /kded org.kde.kded5 loadModule s statusnotifierwatcher >/dev/null
check "kded5's watcher says a host is registered (none is)" wait_for 15 host_up
start_program kded
check "beside kded5's watcher: four icons in i3bar" wait_for 20 icons_shown 4 || shot kded-icons
check "... and four items registered with the watcher" has_items 4
read_icons
check_open_and_end

# --- a host comes and goes ------------------------------------------------------------
start_program host-comes
wait_for 20 icons_shown 4
xfce_panel_config "$RUN"
xfce4-panel --disable-wm-check >"$RUN/xfce.log" 2>&1 &
XFCE_PID=$!
SNI_PIDS+=("$XFCE_PID")
xfce_icons() { gauge_columns 0 30 0 1024; }  # the panel: at the top, 30 px, its systray plugin alone
xfce_shows() { [ "$(xfce_icons | wc -l)" -eq "$1" ]; }
check "an XFCE panel comes: it draws the four items" wait_for 30 xfce_shows 4 || shot xfce-icons
check "... and the icons leave i3bar (none twice)" wait_for 15 icons_shown 0 || note "still in i3bar: $(icons | paste -sd ' ')"
for p in $(pgrep -P "$XFCE_PID") "$XFCE_PID"; do kill "$p" 2>/dev/null; done  # the plugin's wrapper too
wait_for 15 process_gone "$XFCE_PID"
# The panel's systray plugin took the XEmbed tray's selection from i3bar, which
# does not take it back by itself: a new i3bar does.
restart_i3bar
check "the XFCE panel ends: the four icons are back in i3bar" wait_for 20 icons_shown 4 || shot back-in-i3bar
read_icons
check_open_and_end
sni_finish
