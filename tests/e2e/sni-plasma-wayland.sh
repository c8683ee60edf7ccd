#!/usr/bin/env bash
# End-to-end checks in KDE Plasma 5.27 on Wayland: kwin_wayland on a virtual
# output, kded5 (the StatusNotifierWatcher) and plasmashell with its default
# layout, a private session bus; the program runs on Qt's Wayland platform.
# Four icons in the panel's tray, one of each part; a left click (Plasma's
# primary action) opens the settings window; "Beenden" in the menu Plasma draws
# from the exported menu ends the program with exit code 0. Screenshots go
# through KWin's D-Bus (plasma/kwinshot), pointer and keys through KWin's
# fake-input protocol (plasma/kfake).
# Usage: tests/e2e/sni-plasma-wayland.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-plasma-wayland.sh path/to/lumitrax}")
source "$here/sni/lib.sh"
source "$here/plasma/lib.sh"
for tool in kwin_wayland kded5 plasmashell convert compare dbus-daemon busctl gdbus jq gcc g++ pkg-config; do
  command -v "$tool" >/dev/null || { echo "sni-plasma-wayland: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
done
[ -d /usr/share/plasma/shells/org.kde.plasma.desktop ] || { echo "sni-plasma-wayland: missing plasma-desktop (scripts/install-deps.sh)"; exit 1; }

RUN=$(mktemp -d /tmp/lumitrax-sni-plasma-wl.XXXXXX)
chmod 700 "$RUN"
trap 'adopt_own_clients; sni_cleanup; rm -rf "$RUN"' EXIT
mkdir -p "$RUN/bin"
cc=(); command -v ccache >/dev/null && cc=(ccache)
"${cc[@]}" gcc -O2 -I"$here/plasma/kfake" -o "$RUN/bin/kfake" "$here/plasma/kfake/kfake.c" "$here/plasma/kfake/fake-input.c" \
  $(pkg-config --cflags --libs wayland-client) || { echo "sni-plasma-wayland: cannot build kfake"; exit 1; }
"${cc[@]}" g++ -O1 -fPIC -std=c++17 -o "$RUN/bin/kwinshot" "$here/plasma/kwinshot/kwinshot.cpp" \
  $(pkg-config --cflags --libs Qt6Gui Qt6DBus) || { echo "sni-plasma-wayland: cannot build kwinshot"; exit 1; }

plasma_env "$RUN"
export XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-plasma
unset DISPLAY
start_bus "$RUN" || exit 1
# the installed kwin_wayland carries a file capability (cap_sys_resource) that
# a container's bounding set may lack, and then it cannot start; a copy has none
cp /usr/bin/kwin_wayland "$RUN/bin/kwin_wayland"
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$RUN/bin/kwin_wayland" --virtual --no-lockscreen \
  --socket wayland-plasma --width "$SCREEN_W" --height "$SCREEN_H" >"$RUN/kwin.log" 2>&1 &
SNI_PIDS+=($!)
wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-plasma" || { echo "kwin_wayland did not start"; tail -5 "$RUN/kwin.log"; exit 1; }
shoot() { QT_QPA_PLATFORM=offscreen "$RUN/bin/kwinshot" "$1" >/dev/null 2>>"$RUN/kwinshot.log"; }
kfake() { "$RUN/bin/kfake" "$@" 2>>"$RUN/kfake.log"; }
start_kded || exit 1
start_plasmashell || exit 1
note "plasmashell's tray up after ${SECONDS} s"

start_program app "$(own_runtime app)" WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-plasma"

check_four_icons

# what changed above the panel since the picture FILE: "W H X Y" of the changed box
changed_box() {
  shoot "$RUN/after.png"
  compare -fuzz 3% "$RUN/$1" "$RUN/after.png" -compose src -highlight-color white -lowlight-color black "$RUN/diff.png" 2>/dev/null
  convert "$RUN/diff.png" -crop "${SCREEN_W}x${PANEL_TOP}+0+0" +repage -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}
# box_bigger_than W H FILE: something at least W x H appeared since FILE
box_bigger_than() { local w h x y; read -r w h x y < <(changed_box "$3"); [ "${w:-0}" -ge "$1" ] && [ "${h:-0}" -ge "$2" ]; }
box_gone() { ! box_bigger_than 20 20 "$1"; }

kfake move 640 300 sleep 300
shoot "$RUN/before.png"
kfake move "$IX" "$IY" sleep 300 click 1
check "a left click on an icon opens the settings window" wait_for 15 box_bigger_than 200 150 before.png
read -r w h x y < <(changed_box before.png)
note "settings window: ${w}x$h+$x+$y (screen ${SCREEN_W}x$SCREEN_H)"
cp "$RUN/after.png" "$RUN/settings.png"
kfake key 28  # Enter: OK
check "Enter (OK) closes it" wait_for 15 box_gone before.png

kfake move 640 300 sleep 300
shoot "$RUN/before.png"
kfake move "$IX" "$IY" sleep 300 click 3
check "a right click shows Plasma's menu" wait_for 15 box_bigger_than 60 60 before.png
read -r w h x y < <(changed_box before.png)
cp "$RUN/after.png" "$RUN/menu.png"
note "menu: ${w}x$h+$x+$y"
# its last row of text is Beenden
last_row=$(convert "$RUN/menu.png" -crop "$((w - 16))x$((h - 4))+$((x + 8))+$((y + 2))" +repage -colorspace gray -threshold 75% txt:- |
  awk -F'[,: ]+' 'NR > 1 && index($0, "#000000") { if ($2 > m) m = $2 } END { print m }')
kfake move $((x + w / 3)) $((y + 2 + last_row - 4)) sleep 300 click 1
check "Beenden in Plasma's menu ends the program" wait_for 15 process_gone "$APP_PID"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

note "${SECONDS} s in all"
sni_finish
