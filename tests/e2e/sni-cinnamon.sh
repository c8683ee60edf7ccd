#!/usr/bin/env bash
# End-to-end checks in Cinnamon 5.6 (window manager, compositor and panel in
# one process) under Xvfb with a private session bus. Its xapp-sn-watcher
# hosts the items and hands them to the panel's "XApp Status" applet, which
# passes clicks back to it; the watcher draws the exported menu. The program
# starts before Cinnamon (autostart at login): four icons in the order of the
# icons, a left click opens the settings window, no empty menu while it is
# open, "Beenden" from the menu ends the program with exit code 0; then a
# copy started while Cinnamon runs shows four icons and ends the same way.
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
# xapp-sn-watcher hands the applet each picture as a file in /dev/shm and
# leaves them there when it ends: the ones this run made go with it
ls /dev/shm/xapp-tmp-* >"$RUN/shm-before" 2>/dev/null
trap 'end_session; comm -13 "$RUN/shm-before" <(ls /dev/shm/xapp-tmp-* 2>/dev/null) | xargs -r rm -f; rm -rf "$HOSTS_TMP"' EXIT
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
close_settings() {  # OK, at the lower right of the settings window
  local w h x y
  read -r w h x y < <(xwins | awk -v p="$APP_PID" '$1 == "client" && $7 == p { print $3, $4, $5, $6; exit }')
  [ -n "${w-}" ] && xdotool mousemove $((x + w - 40)) $((y + h - 18)) click 1
  wait_for 15 settings_closed
}
pick_last_entry() {  # Beenden: the menu's last row
  local w h x y
  read -r w h x y _ < <(host_menus | head -1)
  xdotool mousemove $((x + w / 2)) $((y + h - 14)) sleep 0.3 click 1
}
dismiss_menu() { xdotool mousemove 512 100 click 1; }
# the panel: at the bottom, 40 px
icons() { gauge_columns 728 40 0 1024; }
icon_y() { echo 748; }
host_menus() { popups | awk -v p="$SNW_PID" '$5 == p'; }

# An icon missing (seen once in five fresh starts: system resources, for 40 s):
# whose fault. The program's, when the watcher does not list its item or the
# item does not answer; xapp-sn-watcher's, when it made no icon for the item
# or the picture file it hands the applet (IconName, a PNG in /dev/shm that it
# replaces at every new picture) is gone or empty; else the applet's drawing.
XAPP=org.x.StatusIcon.xapp_sn_watcher
xapp_icons() { bus tree --list "$XAPP" | grep '^/org/x/StatusIcon/Icon'; }
xapp_prop() {  # as gdbus writes it, unquoted (busctl would escape the dash in the names)
  gdbus call --session -d "$XAPP" -o "$1" -m org.freedesktop.DBus.Properties.Get org.x.StatusIcon "$2" 2>/dev/null |
    sed "s/^(<\(.*\)>,)$/\1/; s/^'//; s/'$//"
}
explain_missing_icons() {
  local s p title file
  for s in $(item_names); do
    title=$(item_prop "$s" Title | tr -d "'")
    if ! timeout 3 gdbus call --session -d "$s" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.GetAll \
      org.kde.StatusNotifierItem >/dev/null 2>&1; then
      note "$title: the item does not answer within 3 s (the program)"
      continue
    fi
    for p in $(xapp_icons); do
      [ "$(xapp_prop "$p" Name)" = "${title,,}" ] || continue
      file=$(xapp_prop "$p" IconName)
      if [ -s "$file" ]; then note "$title: xapp-sn-watcher's icon $p, visible $(xapp_prop "$p" Visible), picture $file (the applet's drawing)"
      else note "$title: xapp-sn-watcher's icon $p points at a picture that is gone or empty: $file (xapp-sn-watcher)"; fi
      continue 2
    done
    note "$title: registered and answering, but xapp-sn-watcher made no icon for it (xapp-sn-watcher)"
  done
  note "the watcher lists $(item_count) items; xapp-sn-watcher has $(xapp_icons | wc -l) icons"
}

start_program early
sleep 2
start_panel || exit 1
four_icons_appear "started before Cinnamon: "
check_gestures
start_program second
four_icons_appear "started while Cinnamon runs: "
check_open_and_end
sni_finish
