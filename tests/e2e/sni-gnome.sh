#!/usr/bin/env bash
# End-to-end checks in GNOME Shell 43 (headless, Wayland) with its AppIndicator
# extension, which hosts StatusNotifierItems in the black top bar and draws an
# item's menu from its exported D-Bus menu; the program runs on Qt's Wayland
# platform. The program starts before the extension is enabled; then: four
# items told apart, GNOME's primary action (a left click) opens the settings
# window, the exported menu is withdrawn while it is open, a right click brings
# GNOME's menu with the figures as its first row, and its "Beenden" ends the
# program with exit code 0. The program runs with DarkPanel=1.
# The shell has a private session bus and a stand-in system bus (without one it
# aborts at start), keyfile settings in the run folder, and a test-only
# extension (sni/gnome-hook) for screenshots and real input. GNOME Shell is not
# run as root: run as root, the checks run as nobody.
# Usage: tests/e2e/sni-gnome.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
source "$here/sni/lib.sh"
APPIND=ubuntu-appindicators@ubuntu.com
HOOK=lumitrax-test@local
SHELL_CRASHED=75  # the inner run's status when the shell died of a signal

if [ -z "${SNI_GNOME_RUN-}" ]; then
  PROGRAM=$(readlink -f "${1:?usage: sni-gnome.sh path/to/lumitrax}")
  for tool in gnome-shell dbus-daemon busctl gdbus jq convert setpriv; do
    command -v "$tool" >/dev/null || { echo "sni-gnome: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
  done
  [ -f "/usr/share/gnome-shell/extensions/$APPIND/metadata.json" ] ||
    { echo "sni-gnome: missing extension $APPIND (scripts/install-deps.sh)"; exit 1; }
  # Headless GNOME Shell 43 now and then dies of a segmentation fault of its
  # own (once in about 17 runs here, as the pointer moved over the top bar),
  # and the program, a Wayland client, ends with it: then the checks run once
  # more from a fresh start.
  trap 'rm -rf "$RUN"' EXIT
  for attempt in 1 2; do
    RUN=$(mktemp -d /tmp/lumitrax-sni-gnome.XXXXXX)
    mkdir -p "$RUN/app" "$RUN/data/gnome-shell/extensions"
    cp "$PROGRAM" "$RUN/app/lumitrax"
    # GNOME's top bar is black: set up as the README tells its users
    printf '%s' "${ALL_ON/$'[Icons]\r\n'/$'[Icons]\r\nDarkPanel=1\r\n'}" >"$RUN/app/Quobal.ini"
    cp -r "$here/sni/gnome-hook" "$RUN/data/gnome-shell/extensions/$HOOK"
    (rerun_in_run_folder "$here/sni-gnome.sh" "$RUN" SNI_GNOME_RUN)
    status=$?
    rm -rf "$RUN"
    ((status == SHELL_CRASHED && attempt == 1)) || break
    echo "# GNOME Shell crashed by itself during the checks: once more from a fresh start"
  done
  exit "$status"
fi

# ---- from here on as the user that owns the run folder ---------------------------------
RUN=$SNI_GNOME_RUN
mkdir -p "$RUN/rt" "$RUN/home" "$RUN/config/glib-2.0/settings" "$RUN/cache"
chmod 700 "$RUN/rt"
export XDG_RUNTIME_DIR="$RUN/rt" HOME="$RUN/home" XDG_CONFIG_HOME="$RUN/config" XDG_CACHE_HOME="$RUN/cache" \
  XDG_DATA_HOME="$RUN/data" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS XDG_SESSION_TYPE QT_QPA_PLATFORM

# only the hook at start: the AppIndicator extension is enabled after the program
# started; the "Screen Lock disabled" notice counts as shown
cat >"$RUN/config/glib-2.0/settings/keyfile" <<EOF
[org/gnome/shell]
enabled-extensions=['$HOOK']
disable-user-extensions=false
welcome-dialog-last-shown-version='999'
EOF
mkdir -p "$RUN/data/gnome-shell" && touch "$RUN/data/gnome-shell/lock-warning-shown"

ev() {  # ev JS: the result text of the hook's Eval (';' between lines)
  local o
  o=$(timeout 5 gdbus call --session -d org.gnome.Shell -o /org/lumitrax/TestShell -m org.lumitrax.TestShell.Eval "$1" 2>&1) || return 1
  [[ $o == "(true, "* ]] || return 1
  o=${o#(true, }; o=${o%)}; o=${o#[\'\"]}; o=${o%[\'\"]}; printf '%s' "$o"
}
SHELL_PID=""
finish() {
  local status=$? shell_status=0
  # a failed run whose shell died of a signal before it was asked to end
  if ((status != 0)) && [ -n "$SHELL_PID" ] && ! kill -0 "$SHELL_PID" 2>/dev/null; then
    wait "$SHELL_PID"
    shell_status=$?
  fi
  # SIGTERM makes the shell crash: it is asked to end
  if [ -n "$SHELL_PID" ] && kill -0 "$SHELL_PID" 2>/dev/null; then
    ev 't.quit()' >/dev/null 2>&1 && wait_for 10 process_gone "$SHELL_PID"
  fi
  adopt_own_clients
  sni_cleanup
  if ((shell_status > 128 && shell_status <= 128 + 64)); then
    note "gnome-shell ended by signal $((shell_status - 128)) during the checks"
    exit "$SHELL_CRASHED"
  fi
}
trap finish EXIT
start_bus "$RUN" || exit 1
# a stand-in system bus without services: logind, accounts, polkit are simply absent
start_system_bus "$RUN" || exit 1

gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 >"$RUN/shell.log" 2>&1 &
SHELL_PID=$!
SNI_PIDS+=("$SHELL_PID")
shell_up() { kill -0 "$SHELL_PID" 2>/dev/null && [ "$(ev 't.ready()')" = true ]; }
wait_for 30 shell_up || { echo "gnome-shell did not come up"; grep -v '^ ' "$RUN/shell.log" | tail -5; exit 1; }
ev 't.hideOverview()' >/dev/null  # the session starts in the overview
wait_for 10 eval '[ "$(ev "t.overview()")" = false ]'
ev 't.init()' >/dev/null || { echo "the test hook extension does not answer"; exit 1; }
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" | head -1)")
export WAYLAND_DISPLAY
read -r W H < <(ev 'global.stage.width + " " + global.stage.height')
PH=$(ev 't.panelHeight()')

QT_QPA_PLATFORM=wayland "$RUN/app/lumitrax" >"$RUN/app.log" 2>&1 &
APP_PID=$!
SNI_PIDS+=("$APP_PID")
sleep 2
check "the program keeps running without a tray" kill -0 "$APP_PID"
gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Extensions.EnableExtension "$APPIND" >/dev/null
wait_for 10 host_up || { echo "the AppIndicator extension hosts no StatusNotifierItems"; tail -5 "$RUN/shell.log"; exit 1; }
# GNOME's watcher lists an item as "BUSNAME@/StatusNotifierItem"
item_names() { watcher_prop RegisteredStatusNotifierItems | grep -o '"[^"]*"' | tr -d '"' | sed 's,@\?/StatusNotifierItem$,,'; }
check "started before the extension, its four items appear once it is enabled" wait_for 15 has_items 4
# The extension, just enabled, also searches the bus for items and may drop
# and take back one that registers meanwhile: its list can be in flux for a
# moment. What it held then is noted; the Ids must come apart within seconds.
ids_told_apart() {
  four_distinct_ids && return 0
  note "the watcher lists: $(item_names | paste -sd ' '); their Ids: $(item_ids | paste -sd ' ')"
  grep -i 'StatusNotifierItem' "$RUN/shell.log" | tail -4 | while read -r line; do note "shell: $line"; done
  wait_for 10 four_distinct_ids
}
check "the four items have four distinct Ids" ids_told_apart

# --- the icons in the top bar ---------------------------------------------------------
icons() { ev 't.icons()' | tr ';' '\n' | grep ' mapped$'; }
away() { ev "t.move($((W / 2)), $((H - 40)))" >/dev/null; sleep 0.3; }
shot() { rm -f "$1"; ev "t.shot('$1')" >/dev/null && wait_for 15 test -s "$1"; }
# drawn: how many buttons show a picture (pixels brighter than a quarter on the black bar)
drawn() {
  local n=0 b x y w h px
  shot "$RUN/gnome-topbar-full.png" || return 1
  while read -r b x y w h _; do
    px=$(convert "$RUN/gnome-topbar-full.png" -crop "${w}x$h+$x+$y" +repage -colorspace gray -threshold 25% -format '%[fx:round(mean*w*h)]' info:)
    ((${px:-0} >= 20)) && n=$((n + 1))
  done < <(icons)
  echo "$n"
}
away
check "GNOME draws the four icons in the top bar" wait_for 15 eval '[ "$(drawn)" -eq 4 ]'
# The extension, just enabled, can drop an item in a race with its own search
# of the bus; the item then registers again after a second.
sleep 3
check "... and they stay (a dropped item comes back)" wait_for 15 eval '[ "$(drawn)" -eq 4 ]'
note "buttons: $(icons | paste -sd ';')"
convert "$RUN/gnome-topbar-full.png" -crop "300x$PH+$((W - 300))+0" +repage "$RUN/gnome-topbar.png"
check "a screenshot of the top bar" test -s "$RUN/gnome-topbar.png"
read -r ITEM IX IY IW IH _ < <(icons | head -1)
X=$((IX + IW / 2)) Y=$((IY + IH / 2))

app_windows() { ev "t.windows($APP_PID)" | tr ';' '\n' | grep .; }
no_app_window() { [ -z "$(app_windows)" ]; }
# while withdrawn each item's menu is the figures row alone (no host pops up an empty menu)
figures_alone() { local s l; for s in $(item_names); do l=$(menu_labels "$s"); [ -n "$l" ] && [[ $l != *"|"* ]] || return 1; done; }

# --- GNOME's primary action: a double click (a single one opens the menu) ----------------
ev "t.move($X, $Y)" >/dev/null; ev 't.click(1, 2, 80)' >/dev/null
check "a double click on an icon opens the settings window" wait_for 15 eval '[ -n "$(app_windows)" ]'
ev 't.closeMenu()' >/dev/null
note "settings window: $(app_windows | paste -sd ';')"
check "with the settings window open every item's menu is withdrawn, down to the figures row" wait_for 10 figures_alone
sleep 0.5
ev "t.focus($APP_PID)" >/dev/null; sleep 0.2  # the program has no activation token to pass on
ev 't.key("Return")' >/dev/null
check "OK closes it" wait_for 15 no_app_window

# --- GNOME's menu, drawn from the exported one -----------------------------------------
figures() { item_prop "$ITEM" ToolTip | sed -n "s/^('', @a(iiay) \[\], '\(.*\)', '[^']*')$/\1/p"; }  # the title
check "the menu is given back once the window closed" wait_for 10 eval '[[ "$(menu_labels "$ITEM")" == *"|"* ]]'

# No menu open: new figures send no menu signal (watched until some item's
# figures changed; RAM's change with nearly every tick).
heading() { menu_labels "$1" | cut -d'|' -f1 | sed 's/__/_/g'; }
dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" "type='signal',interface='com.canonical.dbusmenu'" >"$RUN/menu-signals.log" 2>&1 &
SNI_PIDS+=($!)
wait_for 5 test -s "$RUN/menu-signals.log"
menu_signals() { grep -cE 'member=(LayoutUpdated|ItemsPropertiesUpdated)$' "$RUN/menu-signals.log"; }
declare -A BEFORE
for s in $(item_names); do BEFORE[$s]=$(heading "$s"); done
signals_before=$(menu_signals)
changed_item() { local s; for s in "${!BEFORE[@]}"; do [ "$(heading "$s")" != "${BEFORE[$s]}" ] && { echo "$s"; return; }; done; return 1; }
wait_for 15 changed_item >/dev/null
sleep 1
check "with no menu open new figures send no menu signal" eval '[ -n "$(changed_item)" ] && [ "$(menu_signals)" -eq "$signals_before" ]' ||
  note "changed: $(changed_item), signals: $signals_before -> $(menu_signals)"
# the menu of an item whose figures changed since GNOME last fetched it
CHANGED=$(changed_item)
if read -r ITEM IX IY IW IH _ < <(icons | grep "^$CHANGED "); then X=$((IX + IW / 2)) Y=$((IY + IH / 2)); fi
note "menu of $ITEM: its figures were '${BEFORE[$ITEM]}' when the menu was last fetched"

ev "t.move($X, $Y)" >/dev/null; ev 't.click(3)' >/dev/null
check "a right click opens GNOME's menu" wait_for 15 eval '[ "$(ev "t.menuOpen()")" = yes ]'
sleep 0.5
rows=$(ev 't.menuRows()' | tr ';' '\n')
note "menu rows: $(echo "$rows" | cut -d' ' -f5- | paste -sd '|')"
first=$(echo "$rows" | head -1 | cut -d' ' -f6-)
check "its first row shows the icon's figures, not greyed" \
  eval '[ -n "$first" ] && [ "$(echo "$rows" | head -1 | cut -d" " -f5)" != insensitive ] && [[ "$(figures)" == "${first%% *}"* ]]'
first_row() { ev 't.menuRows()' | tr ';' '\n' | head -1 | cut -d' ' -f6-; }
check "the open menu's figures row shows the item's current figures" \
  wait_for 5 eval '[ "$(first_row)" = "$(heading "$ITEM")" ]' || note "row: '$(first_row)', figures: '$(heading "$ITEM")'"
check_eq "then a separator and the tray menu" "-|Einstellungen|Info über ...|-|Beenden" \
  "$(echo "$rows" | tail -n +2 | cut -d' ' -f6- | sed 's/^$/-/' | paste -sd '|')"
shot "$RUN/gnome-menu-full.png"
read -r mx my mw mh < <(ev 't.menuBox()')
convert "$RUN/gnome-menu-full.png" -crop "$((W - ${mx:-0}))x$((${my:-0} + ${mh:-300}))+${mx:-0}+0" +repage "$RUN/gnome-menu.png" 2>/dev/null
check "a screenshot of the open menu" test -s "$RUN/gnome-menu.png"
read -r bx by bw bh _ < <(echo "$rows" | grep ' Beenden$')
ev "t.move($((bx + bw / 2)), $((by + bh / 2)))" >/dev/null; sleep 0.3; ev 't.click(1)' >/dev/null
check "Beenden from GNOME's menu ends the program" wait_for 15 process_gone "$APP_PID"
check_eq "... with exit code 0" 0 "$(exit_code "$APP_PID")"

sni_finish
