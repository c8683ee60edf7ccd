#!/usr/bin/env bash
# End-to-end checks on a StatusNotifierItem host: the XFCE panel (4.18) with
# its systray plugin, under Xvfb with a private session bus. What a user of
# that panel sees and does: four items told apart, a left click opens the
# settings, a right click shows the program's menu, "Beenden" in it ends the
# program; the menu is gone while the settings window is open; a program
# started before the panel, or a panel restarted, ends up with its items; the
# figures are in each tooltip's title; a double click (the panel sends
# Activate for each click) and OK 0.3 s later leave no window behind.
# Usage: tests/e2e/sni-xfce.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-xfce.sh path/to/lumitrax}")
source "$here/sni/lib.sh"
for tool in Xvfb icewm xfce4-panel xdotool xwininfo xprop import convert dbus-daemon busctl gdbus; do
  command -v "$tool" >/dev/null || { echo "sni-xfce: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
done

RUN=$(mktemp -d /tmp/lumitrax-sni-xfce.XXXXXX)
chmod 700 "$RUN"
trap 'sni_cleanup; rm -rf "$RUN"' EXIT
mkdir -p "$RUN/icewm"

start_x_and_bus "$RUN" || exit 1

printf 'ShowTaskBar=0\n' >"$RUN/icewm/preferences"  # its taskbar would be a second (XEmbed) tray
ICEWM_PRIVCFG="$RUN/icewm" icewm >"$RUN/icewm.log" 2>&1 &
SNI_PIDS+=($!)
xfce_panel_config "$RUN"

PANEL_PID=""
start_panel() {
  xfce4-panel --disable-wm-check >>"$RUN/panel.log" 2>&1 &
  PANEL_PID=$!
  SNI_PIDS+=("$PANEL_PID")
  wait_for 10 host_up || { echo "the panel did not host StatusNotifierItems"; return 1; }
  local p
  p=$(bus_pid org.xfce.Xfconf); [ -n "$p" ] && SNI_PIDS+=("$p")  # started by the bus
  for p in $(pgrep -P "$PANEL_PID"); do SNI_PIDS+=("$p"); done  # the plugin's wrapper
}
stop_panel() {
  local p
  for p in $(pgrep -P "$PANEL_PID") "$PANEL_PID"; do kill "$p" 2>/dev/null; done
  wait_for 15 process_gone "$PANEL_PID"
  wait_for 15 watcher_gone
}

# --- where the panel draws the icons ---------------------------------------------------
panel_geometry() {
  local w
  for w in $(xdotool search --onlyvisible --class xfce4-panel 2>/dev/null); do
    timeout 2 xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$NF}/Absolute upper-left Y/{y=$NF}/Width:/{w=$NF}/Height:/{h=$NF}
      END{if (w > 500) print w, h, x, y}'
  done | head -1
}
# icon_columns: the middle x of each icon. Icons sit side by side with no gap
# between them; their gauges (upper right of each picture) do have one.
icon_columns() {
  local pw ph px py bg
  read -r pw ph px py < <(panel_geometry)
  import -window root "$RUN/panel.png"
  bg=$(convert "$RUN/panel.png" -format "%[hex:p{$((pw - 2)),$((py + ph / 2))}]" info: | cut -c1-6)
  convert "$RUN/panel.png" -crop "${pw}x$((ph - 4))+$px+$((py + 2))" +repage txt:- |
    awk -F'[,: ]+' -v bg="#$bg" -v x0="$px" 'NR > 1 && index(toupper($0), toupper(bg)) == 0 { p[$2, $1] = 1; if ($2 < top || top == "") top = $2; if ($1 > m) m = $1 }
      END { s = -1; for (x = 0; x <= m + 2; x++) { c = p[top, x] || p[top + 1, x] || p[top + 2, x]
              if (c) { if (s < 0 || x - e > 2) { if (s >= 0) print x0 + s - 2; s = x } e = x } }
            if (s >= 0) print x0 + s - 2 }'
}
icons_shown() { [ "$(icon_columns | wc -l)" -eq "$1" ]; }
panel_middle_y() { local pw ph px py; read -r pw ph px py < <(panel_geometry); echo $((py + ph / 2)); }
# menus on screen: visible override-redirect windows of the panel's processes, "W H X Y"
panel_menus() {
  local w
  for w in $(xdotool search --onlyvisible --class 'xfce4-panel|wrapper-2.0' 2>/dev/null); do
    timeout 2 xwininfo -id "$w" | awk '/Override Redirect State: yes/{o=1}/Width:/{w=$NF}/Height:/{h=$NF}
      /Absolute upper-left X/{x=$NF}/Absolute upper-left Y/{y=$NF} END{if (o && h > 40) print w, h, x, y}'
  done
}
menu_shown() { [ -n "$(panel_menus)" ]; }
# popups of the panel of any size, "W H X Y" (a menu of one row included)
panel_popups() {
  local w
  for w in $(xdotool search --onlyvisible --class 'xfce4-panel|wrapper-2.0' 2>/dev/null); do
    timeout 2 xwininfo -id "$w" | awk '/Override Redirect State: yes/{o=1}/Width:/{w=$NF}/Height:/{h=$NF}
      /Absolute upper-left X/{x=$NF}/Absolute upper-left Y/{y=$NF} END{if (o && h > 4) print w, h, x, y}'
  done
}
# the menu traffic on the bus, for telling what the panel fetched and when
MONITOR_LOG=$RUN/menu-traffic.log
start_menu_monitor() {
  dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" "type='signal',interface='com.canonical.dbusmenu'" \
    "type='method_call',interface='com.canonical.dbusmenu'" >"$MONITOR_LOG" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 5 test -s "$MONITOR_LOG"
}
owner_of() { bus call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus GetNameOwner s "$1" | cut -d'"' -f2; }
now() { date +%s.%N; }
# menu_traffic OWNER FROM TO MEMBER [SENDER]: how many MEMBER messages to or from OWNER between the times
menu_traffic() {
  awk -v o="$1" -v from="$2" -v to="$3" -v m="$4" -v s="${5-}" '
    /^(signal|method call)/ { t = $0; sub(/.*time=/, "", t); sub(/ .*/, "", t)
      if (t + 0 >= from + 0 && t + 0 <= to + 0 && $0 ~ ("member=" m "$") && ($0 ~ ("sender=" o " ") || $0 ~ ("destination=" o " ")) &&
          (s == "" || $0 ~ ("sender=" s " "))) n++ }
    END { print n + 0 }' "$MONITOR_LOG"
}
# the host that asked OWNER's menu AboutToShow(Group) after FROM
asking_host() {
  awk -v o="$1" -v from="$2" '/^method call/ && /member=AboutToShow/ && $0 ~ ("destination=" o " ") {
      t = $0; sub(/.*time=/, "", t); sub(/ .*/, "", t); if (t + 0 >= from + 0) { s = $0; sub(/.*sender=/, "", s); sub(/ .*/, "", s); print s; exit } }' "$MONITOR_LOG"
}
heading() { menu_labels "$1" | cut -d'|' -f1; }
no_menu_shown() { [ -z "$(panel_menus)" ]; }

# --- the panel first, then the program -------------------------------------------------
start_panel || exit 1
start_program first
check "four items register with the panel's watcher" wait_for 10 has_items 4
check "the four items have four distinct Ids (lumitrax-swap, -res, -ram, -cpu)" four_distinct_ids
titles=$(for s in $(item_names); do echo "$(item_prop "$s" Id) $(item_prop "$s" Title)"; done | sort)
check_eq "each item has its own title" "'lumitrax-cpu' 'Prozessor – Lumitrax'
'lumitrax-ram' 'Hauptspeicher – Lumitrax'
'lumitrax-res' 'Systemresourcen – Lumitrax'
'lumitrax-swap' 'Auslagerungsdatei – Lumitrax'" "$titles"
check "the figures are in each item's tooltip title" figures_in_tooltips
ITEM=$(item_names | head -1)
# the exported menu: the figures (for hosts without tooltips), a separator, the tray menu
tray_menu() { menu_labels "$ITEM" | cut -d'|' -f3-; }
check_eq "the item exports the tray menu with its mnemonics" "_Einstellungen|_Info über ...|-|_Beenden" "$(tray_menu)"
check "... below the icon's figures" eval '[ -n "$(menu_labels "$ITEM" | cut -d"|" -f1)" ] && [ "$(menu_labels "$ITEM" | cut -d"|" -f2)" = - ]'
check_eq "pictures go over the bus at 16 to 44 px (44: hosts that scale the largest halve it to 22)" "16x16,22x22,24x24,32x32,44x44" "$(icon_sizes "$ITEM")"
check "Category Hardware, Status Active" test "$(item_prop "$ITEM" Category) $(item_prop "$ITEM" Status)" = "'Hardware' 'Active'"
check "the panel shows four icons" wait_for 30 icons_shown 4 || note "icons at: $(icon_columns | paste -sd ' ')"
mapfile -t ICON_X < <(icon_columns)
Y=$(panel_middle_y)

xdotool mousemove "${ICON_X[0]}" "$Y" click 1
check "a left click on an icon opens the settings window" wait_for 15 settings_open
figures_alone() { local l; l=$(menu_labels "$ITEM"); [ -n "$l" ] && [[ $l != *"|"* ]]; }
check "while the settings window is open the items' menu holds the figures row alone" wait_for 10 figures_alone ||
  note "labels: $(menu_labels "$ITEM")"
xdotool mousemove "${ICON_X[0]}" "$Y" click 1
sleep 0.5
check "a second left click opens no second window" test "$(app_windows | wc -l)" -eq 1
xdotool mousemove "${ICON_X[0]}" "$Y" click 3
withdrawn_click=$SECONDS
sleep 0.7
WITHDRAWN_MENUS=$(panel_menus)
WITHDRAWN_POPUPS=$(panel_popups)
import -window root "$RUN/withdrawn.png"
note "popup with the settings window open: ${WITHDRAWN_POPUPS:-none}"
xdotool key Escape; sleep 0.3
check "OK closes the settings window" close_settings
check "the menu comes back when the window closes" wait_for 10 eval '[ "$(tray_menu)" = "_Einstellungen|_Info über ...|-|_Beenden" ]'
double_click_first() { xdotool mousemove "${ICON_X[0]}" "$Y" click --repeat 2 --delay 80 1; }
check "a double click, then OK 0.3 s later: the settings window stays closed (5 times)" ok_after_double_click 5 double_click_first

# No menu shown: new figures send nothing. Watched until some item's figures
# changed (RAM's change with nearly every tick).
# The panel never says when a menu closes, so a menu it opened counts as open
# for 20 s: the quiet watch begins after that.
while ((SECONDS - withdrawn_click < 21)); do sleep 0.5; done
start_menu_monitor
declare -A BEFORE
for s in $(item_names); do BEFORE[$s]=$(heading "$s"); done
quiet_from=$(now)
changed_item() { local s; for s in "${!BEFORE[@]}"; do [ "$(heading "$s")" != "${BEFORE[$s]}" ] && { echo "$s"; return; }; done; return 1; }
wait_for 15 changed_item >/dev/null
sleep 1
quiet_to=$(now)
CHANGED=$(changed_item)
OWNER=$(owner_of "$CHANGED")
signals=0
for s in "${!BEFORE[@]}"; do
  o=$(owner_of "$s")
  signals=$((signals + $(menu_traffic "$o" "$quiet_from" "$quiet_to" LayoutUpdated) + $(menu_traffic "$o" "$quiet_from" "$quiet_to" ItemsPropertiesUpdated)))
done
note "figures of $(item_prop "$CHANGED" Id): '${BEFORE[$CHANGED]}', then '$(heading "$CHANGED")'"
check "with no menu open new figures send no menu signal" eval '[ -n "$CHANGED" ] && [ "$signals" -eq 0 ]' ||
  note "changed: ${CHANGED:-none}, signals: $signals"
for x in "${ICON_X[@]}"; do  # the icon of that item: the one whose menu the panel asks for
  click_from=$(now)
  xdotool mousemove "$x" "$Y" click 3
  wait_for 10 menu_shown && wait_for 2 eval '[ -n "$(asking_host "$OWNER" "$click_from")" ]' && break
  xdotool key Escape; sleep 0.3
done
check "a right click shows the program's menu" menu_shown
MENU=$(panel_menus | head -1)
import -window root "$RUN/menu.png"
HOST=$(asking_host "$OWNER" "$click_from")
check "opening it, the panel asks whether its copy is current" test -n "$HOST"
# (figures that went back to the text the panel holds need no update)
check "... and gets the current figures at once" wait_for 3 eval \
  '[ "$(heading "$CHANGED")" = "${BEFORE[$CHANGED]}" ] || [ "$(($(menu_traffic "$OWNER" "$click_from" "$(now)" ItemsPropertiesUpdated) + $(menu_traffic "$OWNER" "$click_from" "$(now)" GetLayout "$HOST")))" -ge 1 ]'
check "with the settings window open a right click showed the figures row alone, no empty menu" \
  eval '[ -n "$WITHDRAWN_POPUPS" ] && [ -z "$(grep -x "$MENU" <<<"$WITHDRAWN_POPUPS")" ] && [ "$(head -1 <<<"$WITHDRAWN_POPUPS" | cut -d" " -f2)" -lt "$(cut -d" " -f2 <<<"$MENU")" ]'
read -r mw mh mx my <<<"$MENU"
xdotool mousemove $((mx + mw / 2)) $((my + mh - 14)) sleep 0.3 click 1  # the last item: Beenden
note "menu at $MENU"
check "Beenden from that menu ends the program" wait_for 15 process_gone "$APP_PID"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

# --- the panel restarts while the program runs -------------------------------------------
start_program restart
wait_for 10 has_items 4
stop_panel
start_panel || exit 1
check "after a panel restart the items are back within a second" wait_for 1 has_items 4
check "... as four icons, no more" wait_for 15 icons_shown 4
item_call "$(item_names | head -1)" Activate 0 0
check "... and they work (Activate opens the settings window)" wait_for 15 settings_open || import -window root "$RUN/restart-activate.png"
kill "$APP_PID"; wait_for 15 process_gone "$APP_PID"

# --- the program starts before the panel (autostart at login) ---------------------------
stop_panel
start_program early
sleep 2
start_panel || exit 1
check "started before the panel, the items end up with it" wait_for 15 has_items 4
check "... as four icons" wait_for 15 icons_shown 4
item_call "$(item_names | head -1)" ContextMenu 200 200
check "ContextMenu shows the program's own popup" wait_for 15 eval '[ -n "$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null)" ]' || import -window root "$RUN/late-contextmenu.png"
xdotool key Escape
menu_click "$(item_names | head -1)" Beenden
check "Beenden through the exported menu ends the program" wait_for 15 process_gone "$APP_PID"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

sni_finish
