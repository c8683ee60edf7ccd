#!/usr/bin/env bash
# The program speaks the session's language: started in an English and in a
# German locale, its tray menu and tooltips (as a StatusNotifierItem host reads
# them over D-Bus), its settings and info windows (as a screen reader reads
# them through AT-SPI) and its start-up errors are in that language, while the
# settings file and the measurement log stay as they are for every language.
# Usage: tests/e2e/languages.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: languages.sh path/to/lumitrax}")
source "$here/lib.sh"
LAUNCHER=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb icewm xdotool xprop dbus-daemon gdbus python3 "$LAUNCHER"; do
  command -v "$tool" >/dev/null || { echo "languages: missing $tool (scripts/install-deps.sh --tests)"; exit 1; }
done
for l in en_US de_DE; do
  locale -a | grep -qx "$l.utf8" || { echo "languages: locale $l.UTF-8 not generated (scripts/install-deps.sh --tests)"; exit 1; }
done
atspi() { timeout 120 "$here/a11y/atspi.py" "$@" >"$E2E_TMP/atspi.out" 2>&1 || { grep -v '^#' "$E2E_TMP/atspi.out"; return 1; }; }
client() { timeout 60 python3 "$here/hostile-bus/busclient.py" "$@"; }

# The accessibility bus's launcher leaves its children behind: ended by PID.
descendants() { local c; for c in $(pgrep -P "$1"); do descendants "$c"; echo "$c"; done; }
LAUNCHER_PID=""
languages_cleanup() {
  local p
  if [ -n "$LAUNCHER_PID" ]; then
    for p in $(descendants "$LAUNCHER_PID") "$LAUNCHER_PID"; do kill "$p" 2>/dev/null; done
  fi
  e2e_cleanup
}
trap languages_cleanup EXIT
trap 'exit 143' TERM INT

# Texts made before Qt starts: the environment alone decides, as gettext reads it.
display_error() { env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" "$PROGRAM" 2>&1; }
says() { local text; text=$(display_error "${@:2}"); [[ $text == *"$1"* ]] || { echo "#    said: $text"; return 1; }; }
check "languages: a start-up error in English under en_US.UTF-8" says "no graphical display reachable" LANG=en_US.UTF-8
check "languages: ... in German under de_DE.UTF-8" says "keine grafische Anzeige erreichbar" LANG=de_DE.UTF-8
check "languages: ... in German in the C locale" says "keine grafische Anzeige erreichbar" LANG=C.UTF-8
check "languages: ... in German for a language without a catalogue" says "keine grafische Anzeige" LANG=fr_FR.UTF-8
check "languages: ... LANGUAGE before LANG" says "no graphical display" LANG=de_DE.UTF-8 LANGUAGE=en:de
check "languages: ... LC_ALL before LANG" says "keine grafische Anzeige" LANG=en_US.UTF-8 LC_ALL=de_DE.UTF-8

start_x
dbus-daemon --session --nofork --address="unix:path=$E2E_TMP/bus" --print-address=4 4>"$E2E_TMP/busaddr" \
  >"$E2E_TMP/dbus.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 5 test -s "$E2E_TMP/busaddr" || { echo "languages: dbus-daemon did not start"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/bus" GSETTINGS_BACKEND=memory
"$LAUNCHER" --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
LAUNCHER_PID=$!
E2E_PIDS+=("$LAUNCHER_PID")
a11y_bus() { timeout 5 gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress 2>/dev/null | grep -q unix; }
check "languages: the accessibility bus is up" wait_for 10 a11y_bus || exit 1

# The Nth item the watcher lists that is on the bus (each is known by its
# connection's unique name; an icon hidden for a moment comes back under a new one).
item() {
  local name n=0
  for name in $(timeout 5 gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems |
    grep -o "'[^']*'" | tr -d "'"); do
    timeout 5 gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
      -m org.freedesktop.DBus.NameHasOwner "$name" 2>/dev/null | grep -q true || continue
    n=$((n + 1))
    if [ "$n" -eq "$1" ]; then echo "$name"; return; fi
  done
}
menu_layout() { timeout 5 gdbus call --session -d "$(item 1)" -o /MenuBar -m com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []'; }
menu_has() { menu_layout >"$E2E_TMP/menu.out" 2>&1 && for t in "$@"; do grep -qF "'$t'" "$E2E_TMP/menu.out" || return 1; done; }
menu_said() { echo "#    $(cat "$E2E_TMP/menu.out")"; }
tooltips() {
  local n
  for n in 1 2 3 4; do
    timeout 5 gdbus call --session -d "$(item "$n")" -o /StatusNotifierItem \
      -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip
  done
}
tooltips_say() { tooltips >"$E2E_TMP/tooltips.out" 2>&1 && grep -qF "$1" "$E2E_TMP/tooltips.out"; }
ini_has() { grep -Eq "^$1"$'\r?$' "$dir/Quobal.ini"; }

# [tooltip=WORDS info_key=KEY] language LOCALE TAG MENU... -- SETTINGS... -- INFO... -- NOT_SAID...: one
# start in LOCALE: the menu's labels (a mnemonic as "_"), the texts the two
# windows say, the texts of the other language they must not say.
language() {
  local locale=$1 tag=$2; shift 2
  local menu=() settings=() info=() absent=()
  while [ "$1" != -- ]; do menu+=("$1"); shift; done; shift
  while [ "$1" != -- ]; do settings+=(--expect "$1"); shift; done; shift
  while [ "$1" != -- ]; do info+=(--expect "$1"); shift; done; shift
  for t in "$@"; do absent+=(--absent "$t"); done
  dir=$(new_instance "lang-$tag" $'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowFree=0\r\nLogging=1\r\nLogFile='"$E2E_TMP/lang-$tag/ticks.log"$'\r\n')
  # A panel's watcher, one for each start, so that it lists this start's items
  # alone: the icons become StatusNotifierItems, their menus readable over the bus.
  client watcher good >"$E2E_TMP/watcher-$tag.out" 2>&1 &
  local watcher_pid=$!
  E2E_PIDS+=("$watcher_pid")
  wait_for 5 grep -q ready "$E2E_TMP/watcher-$tag.out" || { fail "languages ($tag): the watcher started"; return 1; }
  LC_ALL= LANG=$locale LANGUAGE= QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$dir"
  wait_for 15 menu_has "${menu[@]}" || menu_said
  check "languages ($tag): the menu reads ${menu[*]}" menu_has "${menu[@]}"
  check "languages ($tag): the tooltips' words" wait_for 5 tooltips_say "$tooltip"
  gdbus call --session -d "$(item 1)" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
  check "languages ($tag): activating an icon opens the settings window" wait_for 5 has_client_window "$APP_PID" || return 1
  check "languages ($tag): the settings window's texts" atspi check "${settings[@]}" "${absent[@]}"
  xdotool key "alt+$info_key"
  check "languages ($tag): Alt+${info_key^^} opens the info window" wait_for 5 has_client_windows "$APP_PID" 2
  check "languages ($tag): the info window's texts" atspi check "${info[@]}" "${absent[@]}"
  xdotool key Escape
  wait_for 5 has_client_windows "$APP_PID" 1
  xdotool key Return
  check "languages ($tag): OK closes the settings window" wait_for 5 no_client_window "$APP_PID"
  check "languages ($tag): ... and saved the settings under their own names" ini_has 'RefreshInterval=500'
  check "languages ($tag): the log's lines are the same in every language" \
    grep -q '^[0-9:]* RAM USE [0-9]* % (' "$E2E_TMP/lang-$tag/ticks.log"
  end_program "$APP_PID"
  kill "$watcher_pid" 2>/dev/null
  wait "$watcher_pid" 2>/dev/null
}

tooltip=" % used (" info_key=a language en_US.UTF-8 en "_Settings" "_About ..." "_Quit" -- \
  "Icons" "System resources" "Swap" "RAM usage" "Processor load" "Refresh every" "Start Lumitrax at logon" \
  "Increase the refresh interval" "About ..." "Quit" -- \
  "Terms of use" "Close window" "System resources in the notification area" -- \
  "Einstellungen" "Symbole" "Auslagerungsdatei" "Abfrage" "Beenden" "Fenster schließen" "Nutzungsbedingungen"
tooltip=" % belegt (" info_key=i language de_DE.UTF-8 de "_Einstellungen" "_Info über ..." "_Beenden" -- \
  "Symbole" "Systemresourcen" "Auslagerungsdatei" "RAM-Auslastung" "Prozessor(en)auslastung" "Abfrage alle" \
  "Beim Systemstart Lumitrax starten" "Abfrage-Intervall erhöhen" "Info über ..." "Beenden" -- \
  "Nutzungsbedingungen" "Fenster schließen" "Systemressourcen im Infobereich" -- \
  "Settings" "Icons" "Refresh" "Quit" "Close window" "Terms of use"
finish
