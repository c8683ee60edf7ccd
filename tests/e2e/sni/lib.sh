# Shared pieces of the StatusNotifierItem checks: results, bounded waiting,
# a private session bus, and what the desktop's watcher and the items say.
set -uo pipefail

SNI_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$SNI_LIB_DIR/../common.sh"
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; return 1; fi; }
note() { echo "#    $*"; }
# check_eq WHAT EXPECTED ACTUAL: shows both when they differ
check_eq() { if [ "$2" = "$3" ]; then pass "$1"; else fail "$1"; note "expected: $2"; note "actual:   $3"; fi; }


# Processes this script started (in order) or found (started for it by the bus
# or a host); ended by PID, last first, by sni_cleanup.
SNI_PIDS=()
sni_cleanup() {
  local i p
  # E2E_SHOTS names a folder to keep the run's pictures and logs in
  if [ -n "${E2E_SHOTS-}" ] && [ -d "$E2E_SHOTS" ] && [ -n "${RUN-}" ]; then cp -r "$RUN"/*.png "$RUN"/*.log "$E2E_SHOTS/" 2>/dev/null; fi
  for ((i = ${#SNI_PIDS[@]} - 1; i >= 0; i--)); do kill "${SNI_PIDS[i]}" 2>/dev/null; done
  for p in "${SNI_PIDS[@]}"; do
    wait_for 3 process_gone "$p" || kill -9 "$p" 2>/dev/null
  done
  wait 2>/dev/null
}

# find_own_clients: processes started for this run by others (buses, the
# compositor, the shell), found by the run's runtime folder.
find_own_clients() {
  local e p
  for e in $(grep -lzx "XDG_RUNTIME_DIR=$RUN/rt" /proc/[0-9]*/environ 2>/dev/null); do
    p=${e#/proc/}; p=${p%/environ}
    [ "$p" != $$ ] && [ "$p" != "$BASHPID" ] && echo "$p"
  done
}
# adopt_own_clients: adds them to the processes sni_cleanup ends.
adopt_own_clients() {
  local p
  for p in $(find_own_clients); do [[ " ${SNI_PIDS[*]} " == *" $p "* ]] || SNI_PIDS+=("$p"); done
}

# rerun_in_run_folder SCRIPT RUN VAR: runs SCRIPT again from the run folder
# RUN (nobody may not reach the source tree), as nobody when started as root
# (sway and GNOME Shell refuse root), with VAR=RUN telling it where it runs;
# exits with its status.
rerun_in_run_folder() {
  local copy=$2/$(basename "$1")
  mkdir -p "$2/sni"
  cp "$1" "$copy"
  cp "$(dirname "$1")/sni/lib.sh" "$2/sni/lib.sh"
  cp "$(dirname "$1")/common.sh" "$2/common.sh"
  cd "$2" || exit 1
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody: "$2" 2>/dev/null || chown -R nobody "$2"
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --reset-env \
      env "$3=$2" E2E_SHOTS="${E2E_SHOTS-}" PATH="$PATH" bash "$copy"
  else
    env "$3=$2" bash "$copy"
  fi
  exit $?
}

# start_x_and_bus DIR: Xvfb on a free display, the session's folders under DIR
# and a private session bus at DIR/bus.
start_x_and_bus() {
  start_xvfb "$1"
  local started=$?
  SNI_PIDS+=("$XVFB_PID")
  ((started == 0)) || return 1
  mkdir -p "$1/rt" "$1/home" "$1/config"
  chmod 700 "$1/rt"
  export XDG_RUNTIME_DIR="$1/rt" HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache" \
    XDG_DATA_HOME="$1/data" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
  unset WAYLAND_DISPLAY SESSION_MANAGER XDG_SESSION_TYPE
  start_bus "$1"
}

# xfce_panel_config DIR [SIZE [ICONS]]: the XFCE panel's settings under
# DIR/config: one panel at the top, SIZE px high (30 unless given), holding
# only the systray plugin, with icons of ICONS px where given (22 its default)
xfce_panel_config() {
  local plugin='<property name="plugin-1" type="string" value="systray"/>'
  [ -n "${3-}" ] && plugin="<property name=\"plugin-1\" type=\"string\" value=\"systray\">
      <property name=\"icon-size\" type=\"int\" value=\"$3\"/>
    </property>"
  mkdir -p "$1/config/xfce4/xfconf/xfce-perchannel-xml"
  cat >"$1/config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="${2:-30}"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    $plugin
  </property>
</channel>
XML
}

# start_bus DIR: a private session bus at DIR/bus.
start_bus() {
  dbus-daemon --session --nofork --address="unix:path=$1/bus" --print-address=4 4>"$1/busaddr" >"$1/dbus.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 5 test -s "$1/busaddr" || { echo "dbus-daemon did not start"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$1/bus"
  if [ -n "${E2E_SHOTS-}" ]; then
    dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" >"$1/monitor.log" 2>&1 &
    SNI_PIDS+=($!)
  fi
}

# start_system_bus DIR: a stand-in system bus without services (logind,
# accounts, polkit, upower simply absent), for desktops that need one to start
start_system_bus() {
  cat >"$1/sysbus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$1/sysbus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOF
  dbus-daemon --config-file="$1/sysbus.conf" --nofork --print-address=4 4>"$1/sysbusaddr" >"$1/sysdbus.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 15 test -s "$1/sysbusaddr" || { echo "the stand-in system bus did not start"; return 1; }
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$1/sysbus"
}
bus() { busctl --address="$DBUS_SESSION_BUS_ADDRESS" "$@" 2>/dev/null; }
watcher_gone() { ! bus status org.kde.StatusNotifierWatcher >/dev/null; }
watcher_prop() { bus get-property org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher "$1"; }
host_up() { [ "$(watcher_prop IsStatusNotifierHostRegistered)" = "b true" ]; }
item_names() { watcher_prop RegisteredStatusNotifierItems | grep -o '"[^"]*"' | tr -d '"' | sed 's,/StatusNotifierItem$,,'; }
item_count() { item_names | grep -c .; }
has_items() { [ "$(item_count)" -eq "$1" ]; }
bus_pid() { bus status "$1" | sed -n 's/^PID=//p'; }
# item_prop ITEM NAME: the value as gdbus writes it ("'x'", "true", ...)
item_prop() {
  gdbus call --session -d "$1" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$2" 2>/dev/null |
    sed "s/^(<\(.*\)>,)$/\1/"
}
item_ids() { local s; for s in $(item_names); do item_prop "$s" Id; done; }
# layout ITEM: its exported menu as JSON (busctl's form)
layout() { bus --json=short call -- "$1" /MenuBar com.canonical.dbusmenu GetLayout iias 0 -1 0; }
# menu_labels ITEM: the labels of its exported menu, "|"-joined, "-" for a separator ("" while withdrawn)
menu_labels() {
  layout "$1" | jq -r '.data[1][2][].data[1] | if .type.data == "separator" then "-" else .label.data end' 2>/dev/null | paste -sd '|'
}
# icon_sizes ITEM: the sizes of its IconPixmap, "16x16,22x22,..."
icon_sizes() {
  bus --json=short get-property "$1" /StatusNotifierItem org.kde.StatusNotifierItem IconPixmap |
    jq -r '[.data[] | "\(.[0])x\(.[1])"] | join(",")' 2>/dev/null
}
item_call() { timeout 5 gdbus call --session -d "$1" -o /StatusNotifierItem -m "org.kde.StatusNotifierItem.$2" "${@:3}" >/dev/null 2>&1; }
# menu_click ITEM LABEL: what a host that draws the menu sends when LABEL (without "_") is clicked
menu_click() {
  local id
  id=$(layout "$1" | jq -r --arg want "$2" '.data[1][2][].data | select((.[1].label.data // "") | gsub("_"; "") == $want) | .[0]' | head -1)
  [ -n "$id" ] && bus call -- "$1" /MenuBar com.canonical.dbusmenu Event isvu "$id" clicked i 0 0 >/dev/null
}
# exit_code PID: its exit code once it has ended, "running" before
exit_code() {
  if kill -0 "$1" 2>/dev/null; then echo running; return; fi
  local status=0; wait "$1" || status=$?; echo "$status"
}

# tooltip_title ITEM: the title of its ToolTip, the line every host shows on hover
tooltip_title() { bus --json=short get-property "$1" /StatusNotifierItem org.kde.StatusNotifierItem ToolTip | jq -r '.data[2]' 2>/dev/null; }
# figures_in_tooltips: every item's tooltip title holds its figures (a hover on
# a host that shows the title alone must tell them)
figures_in_tooltips() {
  local s t ok=0
  for s in $(item_names); do
    t=$(tooltip_title "$s")
    [[ $t =~ [0-9] ]] || { note "$(item_prop "$s" Id): tooltip title '$t'"; ok=1; }
  done
  return "$ok"
}

EXPECTED_IDS="'lumitrax-cpu'
'lumitrax-ram'
'lumitrax-res'
'lumitrax-swap'"
four_distinct_ids() { [ "$(item_ids | sort -u)" = "$EXPECTED_IDS" ]; }
ALL_ON=$'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\n'

# --- the program and its settings window ----------------------------------------------------
# start_program NAME [VAR=VALUE...]: a copy of the program with all four
# icons on, from RUN/NAME (it keeps its settings beside itself), with the
# variables given; APP_PID.
APP_PID=""
start_program() {
  local dir="$RUN/$1"
  mkdir -p "$dir"
  cp "$PROGRAM" "$dir/lumitrax"
  printf '%s' "$ALL_ON" >"$dir/Quobal.ini"
  env "${@:2}" "$dir/lumitrax" >"$dir/stdout.log" 2>"$dir/stderr.log" &
  APP_PID=$!
  SNI_PIDS+=("$APP_PID")
}
stop_program() { kill "$APP_PID" 2>/dev/null; wait_for 15 process_gone "$APP_PID"; }
# app_windows: the program's managed windows (X11; a Wayland check has its own)
app_windows() { client_windows "$APP_PID"; }
settings_open() { [ -n "$(app_windows)" ]; }
settings_closed() { [ -z "$(app_windows)" ]; }
# close_settings: Enter is OK in the settings window (X11)
close_settings() {
  local w
  for w in $(app_windows); do
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool key --clearmodifiers Return; xdotool keyup Return
  done
  wait_for 15 settings_closed
}

# focus_settings, press_ok: the settings window takes the keys, Enter is OK
# (X11; a Wayland check has its own)
focus_settings() { local w; for w in $(app_windows); do xdotool windowactivate --sync "$w" 2>/dev/null; done; }
press_ok() { xdotool key --clearmodifiers Return; xdotool keyup Return; }
# ok_after_double_click TIMES DOUBLE_CLICK...: a user double-clicks an icon and
# confirms the settings window with OK 0.3 s later, TIMES times; a host that
# sends Activate for each click of the double click must not get a second
# window that stays after OK. Notes the calls and each reopening.
ok_after_double_click() {
  local times=$1 i t0 waited reopened=0 n
  shift
  for ((i = 1; i <= times; i++)); do
    n=$(cat "$RUN/calls.log" 2>/dev/null | grep -c 'member=Activate$')
    t0=${EPOCHREALTIME/./}
    "$@"
    wait_for 10 settings_open || { note "double click $i: no settings window"; return 1; }
    focus_settings
    waited=$(((${EPOCHREALTIME/./} - t0) / 1000))
    ((waited < 300)) && sleep "0.$(printf '%03d' $((300 - waited)))"
    press_ok
    waited=$(((${EPOCHREALTIME/./} - t0) / 1000))
    if ! wait_for 3 settings_closed; then
      reopened=$((reopened + 1))
      note "double click $i: OK at $waited ms, and a window was still open 3 s later"
      close_settings
    else
      sleep 1.5  # a second window would be up by now
      if settings_open; then
        reopened=$((reopened + 1))
        note "double click $i: OK at $waited ms closed the window, and it opened again"
        close_settings
      fi
    fi
    [ -s "$RUN/calls.log" ] && note "double click $i: Activate x$(($(grep -c 'member=Activate$' "$RUN/calls.log") - n))"
  done
  ((reopened == 0))
}

# --- headless sway ----------------------------------------------------------------------------
# build_vptr DIR: DIR/vptr, a pointer for a compositor without input devices
# (wlr-virtual-pointer)
build_vptr() {
  local xml=$SNI_LIB_DIR/wlr-virtual-pointer-unstable-v1.xml
  wayland-scanner client-header "$xml" "$1/wlr-virtual-pointer-unstable-v1-client-protocol.h" &&
    wayland-scanner private-code "$xml" "$1/wlr-virtual-pointer-unstable-v1-protocol.c" &&
    gcc -O2 -I"$1" -o "$1/vptr" "$SNI_LIB_DIR/vptr.c" "$1/wlr-virtual-pointer-unstable-v1-protocol.c" \
      $(pkg-config --cflags --libs wayland-client)
}
# sway_session: the session's folders under RUN and headless sway's variables
sway_session() {
  mkdir -p "$RUN/rt" "$RUN/home" "$RUN/config" "$RUN/cache"
  chmod 700 "$RUN/rt"
  export XDG_RUNTIME_DIR="$RUN/rt" HOME="$RUN/home" XDG_CONFIG_HOME="$RUN/config" XDG_CACHE_HOME="$RUN/cache" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory LC_ALL=C.UTF-8
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE QT_QPA_PLATFORM
}
sway_up() { compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" >/dev/null && compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null; }
# start_sway CONF: sway with CONF; WAYLAND_DISPLAY and SWAYSOCK once it is up
start_sway() {
  sway -c "$1" >"$RUN/sway.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 10 sway_up || { echo "sway did not start"; tail -5 "$RUN/sway.log"; return 1; }
  WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" | head -1)")
  SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -1)
  export WAYLAND_DISPLAY SWAYSOCK
}
# start_pointer VPTR W H: one pointer for the whole run on a W x H output, fed
# through pipes that subshells can use too; vp COMMAND... moves and clicks it
start_pointer() {
  local line
  mkfifo "$RUN/vp-in" "$RUN/vp-out"
  "$1" "$2" "$3" <"$RUN/vp-in" >"$RUN/vp-out" 2>&1 &
  SNI_PIDS+=($!)
  exec 7>"$RUN/vp-in" 8<"$RUN/vp-out"
  read -r -t 5 line <&8; [ "${line:-}" = ready ] || { echo "the virtual pointer failed: ${line:-no answer}"; return 1; }
}
vp() { local l; echo "$*" >&7; read -r -t 5 l <&8; }

sni_finish() {
  echo "sni: $PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}
