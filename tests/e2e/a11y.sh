#!/usr/bin/env bash
# What a screen reader user and a keyboard user get of the settings and the
# info window, asked through AT-SPI as Orca asks: the accessibility bus of
# at-spi2-core on a private session bus, Qt's bridge switched on. Every window
# and every control a reader stops at has a name, no picture is named after
# its group, the info window's drawn title, version and link are text; Tab
# runs through the settings window as it is laid out, its mnemonics, Return
# and the info window's keys work without a pointer.
# Usage: tests/e2e/a11y.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: a11y.sh path/to/lumitrax}")
source "$here/lib.sh"
LAUNCHER=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb icewm xdotool xwininfo xprop dbus-daemon gdbus "$LAUNCHER" /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "a11y: missing $tool (scripts/install-deps.sh)"; exit 1; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "a11y: missing python3-gi / gir1.2-atspi-2.0 (python3-pyatspi)"; exit 1; }
ATSPI=("$here/a11y/atspi.py")

# The accessibility bus and its registry are children of the launcher, not of
# this shell: ended by PID, deepest first, before the rest.
descendants() { local c; for c in $(pgrep -P "$1"); do descendants "$c"; echo "$c"; done; }
LAUNCHER_PID=""
a11y_cleanup() {
  local p
  if [ -n "$LAUNCHER_PID" ]; then
    for p in $(descendants "$LAUNCHER_PID") "$LAUNCHER_PID"; do kill "$p" 2>/dev/null; done
  fi
  e2e_cleanup
}
trap a11y_cleanup EXIT
trap 'exit 143' TERM INT  # the cleanup runs on the way out

start_x
dbus-daemon --session --nofork --address="unix:path=$E2E_TMP/bus" --print-address=4 4>"$E2E_TMP/busaddr" \
  >"$E2E_TMP/dbus.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 5 test -s "$E2E_TMP/busaddr" || { echo "a11y: dbus-daemon did not start"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/bus" GSETTINGS_BACKEND=memory  # no dconf service started
"$LAUNCHER" --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
LAUNCHER_PID=$!
E2E_PIDS+=("$LAUNCHER_PID")
a11y_bus() { timeout 5 gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress 2>/dev/null | grep -q unix; }
check "a11y: the accessibility bus is up" wait_for 10 a11y_bus || exit 1

dir=$(new_instance a11y $'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n')
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$dir"
pid=$APP_PID
check "a11y: four tray icons" wait_for 15 has_icon_count "$pid" 4 || exit 1
icon=$(tray_icons "$pid" | head -n1)

atspi() { timeout 120 "${ATSPI[@]}" "$@"; }
focus_is() { atspi focus-is "$@"; }

double_click_icon "$icon"
check "a11y: a double-click opens the settings window" wait_for 5 has_client_window "$pid" || exit 1
check "a11y: the settings window: every window and control named, no picture named after its group" \
  atspi check --expect "Abfrage-Intervall erhöhen" --expect "Abfrage-Intervall verringern"
win=$(client_windows "$pid" | head -n1)
wm_name() { xprop -id "$win" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'; }
check "a11y: the settings window's WM_NAME is its caption" test "$(wm_name)" = "TOLVAREKIN Lumitrax"

# The focus starts on the group of the indicator boxes; Tab goes on as the
# window is laid out (of the two radio buttons only the checked one is a stop)
# and wraps.
check "a11y: the focus starts on the group Symbole" focus_is "Symbole"
check "a11y: Tab runs through the settings window as laid out" atspi tab \
  "Systemresourcen" "Auslagerungsdatei" "RAM-Auslastung" "Prozessor(en)auslastung" "Abfrage alle" \
  "Beim Systemstart Lumitrax starten" "Größenangaben gegebenenfalls konvertieren" "frei" \
  "Info über ..." "Beenden" "OK" "Systemresourcen"
xdotool key alt+f
check "a11y: Alt+F puts the focus on the interval field" focus_is "Abfrage alle"
xdotool key Up
check "a11y: Up in the interval field steps it by 10" focus_is "Abfrage alle" "510"
xdotool key alt+m
# A group's mnemonic goes back to the box last used in it.
check "a11y: Alt+M (Symbole) puts the focus back into the group" focus_is "Systemresourcen"

xdotool key alt+i
check "a11y: Alt+I opens the info window" wait_for 5 has_client_windows "$pid" 2
check "a11y: the info window: named, its drawn title, version and link readable" \
  atspi check --expect "Lumitrax Version 1.0" --expect "Fenster schließen" --link "http://"
check "a11y: the info window's focus is on its close button" focus_is "Schließen"
xdotool key Menu
check "a11y: the menu key offers the link menu" wait_for 5 has_popup "$pid"
xdotool key Escape
check "a11y: Escape closes the link menu, not the window" wait_for 5 no_popup "$pid"
check "a11y: ... and the info window stays" has_client_windows "$pid" 2
xdotool key Escape
check "a11y: Escape closes the info window" wait_for 5 has_client_windows "$pid" 1
check "a11y: ... and the focus is back where it was in the settings window" focus_is "Systemresourcen"
xdotool key alt+i
wait_for 5 has_client_windows "$pid" 2
check "a11y: a reader's action on the close box closes the info window" atspi press "Fenster schließen"
check "a11y: ... at once" wait_for 5 has_client_windows "$pid" 1
# Return on a focused button would press that button, as in every dialog;
# from a box it presses the default button, OK.
focus_is "Systemresourcen"
xdotool key Return
check "a11y: Return (OK) closes the settings window" wait_for 5 no_client_window "$pid"
ini_has() { grep -Eq "^$1"$'\r?$' "$dir/Quobal.ini"; }
check "a11y: ... and saved the interval set by the keyboard" ini_has 'RefreshInterval=510'

end_program "$pid"
finish
