#!/usr/bin/env bash
# End-to-end checks in KDE Plasma 5.27 on X11: kwin_x11, kded5 (which owns the
# StatusNotifierWatcher in a Plasma session) and plasmashell with its default
# layout, under Xvfb with a private session bus. What a Plasma user sees and
# does: the four icons in the panel's tray; a left click (Plasma's primary
# action) and the entry "Einstellungen" of the menu Plasma draws from the
# exported menu each open the settings window centred with its real size,
# 20 times each; the tooltip names the part; "Beenden" in Plasma's menu ends
# the program with exit code 0; started before plasmashell (autostart at
# login), restarted plasmashell (3 times): the icons come back; one item set
# hidden in the tray's settings hides that icon alone.
# Usage: tests/e2e/sni-plasma-x11.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-plasma-x11.sh path/to/lumitrax}")
source "$here/sni/lib.sh"
source "$here/plasma/lib.sh"
for tool in Xvfb kwin_x11 kded5 plasmashell kwriteconfig5 xdotool xwininfo xprop import convert dbus-daemon busctl gdbus jq; do
  command -v "$tool" >/dev/null || { echo "sni-plasma-x11: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
done
[ -d /usr/share/plasma/shells/org.kde.plasma.desktop ] || { echo "sni-plasma-x11: missing plasma-desktop (scripts/install-deps.sh)"; exit 1; }
OPENS=${PLASMA_OPENS:-20}

RUN=$(mktemp -d /tmp/lumitrax-sni-plasma-x11.XXXXXX)
chmod 700 "$RUN"
trap 'adopt_own_clients; sni_cleanup; rm -rf "$RUN"' EXIT
plasma_env "$RUN"
exec 3>"$RUN/displayfile"
Xvfb -displayfd 3 -screen 0 ${SCREEN_W}x${SCREEN_H}x24 -nolisten tcp >"$RUN/xvfb.log" 2>&1 &
SNI_PIDS+=($!)
exec 3>&-
wait_for 10 test -s "$RUN/displayfile" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$RUN/displayfile")" QT_QPA_PLATFORM=xcb XDG_SESSION_TYPE=x11 KWIN_COMPOSE=N
unset WAYLAND_DISPLAY
start_bus "$RUN" || exit 1
shoot() { import -window root "$1" 2>/dev/null; }

kwin_x11 >"$RUN/kwin.log" 2>&1 &
SNI_PIDS+=($!)
wait_for 30 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window' || { echo "kwin_x11 did not start"; exit 1; }
start_kded || exit 1


# --- the program's windows and Plasma's menus ----------------------------------------------
# frame WINDOW: "X Y W H" of the window with the frame KWin gives it (the
# settings window asks for none and draws its own caption)
frame() {
  local x y w h l=0 r=0 t=0 b=0
  read -r x y w h < <(timeout 2 xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF}/Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF}/Height:/{h=$NF} END{print x, y, w, h}')
  [ -n "$h" ] || return 1
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]\+' | paste -sd' ')
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}
# placed WINDOW: its frame, once it has stayed the same for 0.3 s
placed() {
  local a b n=50
  a=$(frame "$1")
  while ((n-- > 0)); do
    sleep 0.3
    b=$(frame "$1")
    [ -n "$b" ] && [ "$a" = "$b" ] && { echo "$b"; return 0; }
    a=$b
  done
  return 1
}
# centred "X Y W H": the frame's top-left is where the frame's size puts a
# centred window (a pixel either way for the halving)
centred() {
  local x y w h; read -r x y w h <<<"$1"
  local dx=$((x - (SCREEN_W - w) / 2)) dy=$((y - (SCREEN_H - h) / 2))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}
# plasma_menu [MIN_HEIGHT]: "W H X Y" of the menu Plasma shows (a popup menu
# window of plasmashell), at least MIN_HEIGHT (40) px high
plasma_menu() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$PLASMA_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q POPUP_MENU || continue
    timeout 2 xwininfo -id "$w" | awk -v min="${1:-40}" '/Width:/{w=$NF}/Height:/{h=$NF}/Absolute upper-left X/{x=$NF}/Absolute upper-left Y/{y=$NF}
      END{if (h >= min) print w, h, x, y}'
  done | head -1
}
menu_shown() { [ -n "$(plasma_menu)" ]; }
no_menu() { [ -z "$(plasma_menu 1)" ]; }
# menu_rows "W H X Y": the middle y (from the menu's top) of each row of text,
# the figures row first; separators are too thin to count
menu_rows() {
  local w h x y; read -r w h x y <<<"$1"
  shoot "$RUN/menu.png"
  convert "$RUN/menu.png" -crop "$((w - 16))x$((h - 4))+$((x + 8))+$((y + 2))" +repage -colorspace gray -threshold 75% txt:- |
    awk -F'[,: ]+' 'NR > 1 && index($0, "#000000") { d[$2] = 1; if ($2 > m) m = $2 }
      END { s = -1; for (r = 0; r <= m + 1; r++) { if (d[r] && s < 0) s = r; if (!d[r] && s >= 0) { if (r - s >= 5) print 2 + int((s + r) / 2); s = -1 } } }'
}
away() { xdotool mousemove 640 300; sleep 0.3; }
# pick_from_menu ICON_X ICON_Y ROW: right click on the icon, then click the
# ROW-th row of text counted from the bottom (1: Beenden, 3: Einstellungen)
pick_from_menu() {
  local m rows row
  away
  xdotool mousemove "$1" "$2" click 3
  wait_for 10 menu_shown || return 1
  sleep 0.2
  m=$(plasma_menu)
  [ -n "${MENU_ROWS-}" ] || MENU_ROWS=$(menu_rows "$m")
  row=$(tail -n "$3" <<<"$MENU_ROWS" | head -1)
  local w h x y; read -r w h x y <<<"$m"
  xdotool mousemove $((x + w / 3)) $((y + row)) sleep 0.1 click 1
}

# --- plasmashell first, then the program -------------------------------------------------
start_plasmashell || exit 1
note "plasmashell's tray up after ${SECONDS} s"
start_program first "$(own_runtime first)"
check_four_icons
# the tray as it looks, from the native icon left of the program's to the expander
shoot "$RUN/desktop.png"
convert "$RUN/desktop.png" -crop "182x$((SCREEN_H - PANEL_TOP))+$((${ICONS[0]%% *} - 50))+$PANEL_TOP" +repage "$RUN/plasma-tray.png"
convert "$RUN/plasma-tray.png" -scale 300% "$RUN/plasma-tray-x3.png"

# the tooltip: Plasma shows its title (the figures, which some hosts show
# alone) in bold and the description (the part's name) below
ITEM=$(item_names | head -1)
tip=$(tooltip_fields "$ITEM")
title=$(item_prop "$ITEM" Title | tr -d "'")
check_eq "the tooltip's description is the item's title" "$title" "${tip#*|}"
check "... which names the program" grep -q Lumitrax <<<"$title"
check "... and the figures are its title" grep -q % <<<"${tip%%|*}"
away
xdotool mousemove "$IX" "$IY"
check "resting on an icon shows Plasma's tooltip" wait_for 10 eval \
  '[ -n "$(for w in $(xdotool search --onlyvisible --pid "$PLASMA_PID"); do xprop -id "$w" _NET_WM_WINDOW_TYPE | grep TOOLTIP; done)" ]'
shoot "$RUN/tooltip.png"

# the other gestures
away
xdotool mousemove "$IX" "$IY" click 2
sleep 2
check "a middle click opens nothing" eval 'settings_closed && no_menu'
xdotool click 4 click 5
sleep 1
check "the wheel opens nothing" eval 'settings_closed && no_menu'
away
xdotool mousemove "$IX" "$IY" click --repeat 2 --delay 120 1
wait_for 15 settings_open
sleep 1
check "a double click opens one settings window" test "$(app_windows | wc -l)" -eq 1
# while it is open a right click shows no empty menu: none, or one with text
away
xdotool mousemove "$IX" "$IY" click 3
sleep 2
m=$(plasma_menu 1)
rows=""; [ -n "$m" ] && rows=$(menu_rows "$m" | wc -l)
note "right click with the settings window open: menu ${m:-none}, ${rows:-0} rows of text"
cp "$RUN/menu.png" "$RUN/menu-window-open.png" 2>/dev/null
check "with the settings window open a right click shows no empty menu" test -z "$m" -o "${rows:-0}" -gt 0
xdotool key Escape
wait_for 5 no_menu
close_settings

note "${SECONDS} s so far"
# the settings window, opened again and again through each path
open_many() {  # open_many WHAT HOW...: opens and closes it OPENS times, checks each place
  local what=$1 i f off=0 lost=0 first=""; shift
  for ((i = 1; i <= OPENS; i++)); do
    "$@"
    if ! wait_for 15 settings_open; then lost=$((lost + 1)); away; xdotool key Escape; continue; fi
    f=$(placed "$(app_windows | head -1)")
    [ -n "$first" ] || first=$f
    centred "$f" || { off=$((off + 1)); note "open $i: frame at $f (requested: $(xprop -id "$(app_windows | head -1)" WM_NORMAL_HINTS | sed -n 's/.*user specified location: //p'))"; }
    close_settings || { note "the settings window did not close"; return 1; }
  done
  note "$what: frame $first; $off of $OPENS off-centre, $lost did not open"
  check "$what opens the settings window each time ($OPENS times)" test "$lost" -eq 0
  check "... centred with its real size each time" test "$off" -eq 0 -a -n "$first"
}
click_icon() { away; xdotool mousemove "$IX" "$IY" click 1; }
open_many "a left click on an icon" click_icon
open_many "Einstellungen in Plasma's menu" pick_from_menu "$IX" "$IY" 3
note "menu rows at: $(paste -sd' ' <<<"${MENU_ROWS-}")"

pick_from_menu "$IX" "$IY" 1
check "Beenden in Plasma's menu ends the program" wait_for 15 process_gone "$APP_PID"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

note "${SECONDS} s so far"
# --- the program starts before plasmashell (autostart at login) ----------------------------
stop_plasmashell
start_program early "$(own_runtime early)"
wait_for 15 has_items 4
start_plasmashell || exit 1
check "started before plasmashell, its four icons appear" wait_for 60 shows_parts "$ALL_PARTS"

note "${SECONDS} s so far"
# --- plasmashell restarts while the program runs --------------------------------------------
for n in 1 2 3; do
  stop_plasmashell
  start_plasmashell || exit 1
  check "after plasmashell restart $n the four icons are back" wait_for 60 shows_parts "$ALL_PARTS" ||
    { note "icons: $(icons_now | paste -sd,)"; cp "$RUN/now.png" "$RUN/restart-$n.png"; }
done

note "${SECONDS} s so far"
# --- one item hidden in the tray's settings -------------------------------------------------
stop_plasmashell
tray_config hiddenItems lumitrax-ram
start_plasmashell || exit 1
check "RAM set hidden in the tray: the other three icons show" wait_for 60 shows_parts "lumitrax-cpu lumitrax-res lumitrax-swap"
sleep 3
check_eq "... and RAM stays hidden" "lumitrax-cpu lumitrax-res lumitrax-swap" "$(parts_shown)"
check "... while all four items stay registered" has_items 4
mapfile -t ICONS < <(icons_now)
read -r IX IY _ <<<"${ICONS[0]}"
pick_from_menu "$IX" "$IY" 1
check "Beenden ends the program" wait_for 15 process_gone "$APP_PID"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

note "${SECONDS} s in all"
sni_finish
