# Pieces the checks on desktop panels share: an X session started from
# nothing, the program in a folder of its own, its icons found on the screen,
# the windows and popups each process shows, the items told apart by what the
# host sends them, and the program's exit code.
HOSTS_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HOSTS_LIB/../sni/lib.sh"

# wait_for SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds,
# bounded by the clock: on a loaded machine a screenshot or a bus query takes
# a good part of a second itself, and counted steps would stretch the bound.
wait_for() {
  local end=$((${EPOCHREALTIME/./} + $1 * 1000000)); shift
  until "$@"; do
    ((${EPOCHREALTIME/./} < end)) || return 1
    sleep 0.1
  done
}

# settled COMMAND...: what COMMAND prints once it prints the same twice in a
# row, 0.3 s apart (ten tries): a panel lays its icons out one after another
settled() {
  local last="" now
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    now=$("$@")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.3
  done
  printf '%s\n' "$now"
}

# hosts_folder NAME TOOL...: the run folder RUN (removed at the end, with
# every process of the run ended by PID); fails when a tool is missing.
hosts_folder() {
  local name=$1 tool; shift
  for tool in Xvfb xdotool xprop import convert dbus-daemon dbus-monitor busctl gdbus jq gcc pkg-config "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: missing tool $tool (scripts/install-deps.sh)"; exit 1; }
  done
  RUN=$(mktemp -d "/tmp/lumitrax-$name.XXXXXX")
  HOSTS_TMP=$RUN
  chmod 700 "$RUN"
  trap 'end_session; rm -rf "$HOSTS_TMP"' EXIT
  gcc -O -o "$RUN/xwins" "$HOSTS_LIB/xwins.c" $(pkg-config --cflags --libs x11 xres) ||
    { echo "$name: cannot build xwins (libxres-dev)"; exit 1; }
  gcc -O -o "$RUN/tray-owner" "$HOSTS_LIB/../tray-owner.c" -lxcb || { echo "$name: cannot build tray-owner"; exit 1; }
}
# hosts_session NAME TOOL...: the run folder, an X server and a private session bus.
hosts_session() { hosts_folder "$@"; start_x_and_bus "$RUN" || exit 1; }
# end_session: ends every process of the session in RUN, newest first
end_session() { adopt_own_clients; sni_cleanup; SNI_PIDS=(); }

# start_wm icewm|openbox: a window manager without a taskbar of its own.
start_wm() {
  if [ "$1" = icewm ]; then
    mkdir -p "$RUN/icewm"
    printf 'ShowTaskBar=0\n' >"$RUN/icewm/preferences"  # its taskbar would be a second tray
    ICEWM_PRIVCFG="$RUN/icewm" icewm >"$RUN/wm.log" 2>&1 &
  else
    openbox >"$RUN/wm.log" 2>&1 &
  fi
  SNI_PIDS+=($!)
  wait_for 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# --- a panel with an XEmbed tray -------------------------------------------------------------
# The check of such a panel sets PANEL (its name), PANEL_COMMAND (how it
# starts) and, for a slow one, PANEL_WAIT (the seconds until its tray is up;
# 20 unless set); these are its start_panel, stop_panel, icons and icon_y
# (see flow.sh). A panel that hosts StatusNotifierItems defines its own.
# tray_up: someone owns the XEmbed tray's selection
tray_up() { "$HOSTS_TMP/tray-owner"; }
PANEL_PID=""
start_panel() {
  "${PANEL_COMMAND[@]}" >>"$RUN/panel.log" 2>&1 &
  PANEL_PID=$!
  SNI_PIDS+=("$PANEL_PID")
  wait_for "${PANEL_WAIT:-20}" tray_up || { echo "$PANEL: no system tray came up"; return 1; }
}
stop_panel() {
  kill "$PANEL_PID"
  wait_for 15 process_gone "$PANEL_PID"
  wait_for 15 eval '! tray_up'
}
# embedded_icons: "ID X Y" of the program's icons, its windows embedded in the
# tray, their middle, left to right; ICON_MIN, the smallest icon the tray
# makes (16 px unless set), keeps its other small windows out
embedded_icons() {
  xwins "$APP_PID" | awk -v min="${ICON_MIN:-16}" '$1 == "embedded" && $3 >= min && $3 <= 64 {
    print $2, $5 + int($3 / 2), $6 + int($4 / 2) }' | sort -n -k2
}
icons() { embedded_icons | cut -d' ' -f2; }
icon_y() { embedded_icons | head -1 | cut -d' ' -f3; }

# The order of the icons, told by their windows' names: every time the four
# show in one order, the tray's for icons docked in the order of the tick.
# TRACE: the program's tray trace on, whose dock requests docks counts
TRACE=(QT_LOGGING_RULES=lumitrax.tray.debug=true)
docks() { grep -c 'asks the tray .* to dock' "$RUN/$1/stderr.log"; }
window_name() { xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= //p'; }
part_of() {
  case $(window_name "$1" _NET_WM_NAME) in
    '"Auslagerungsdatei'*) echo swap ;;
    '"Systemresourcen'*) echo res ;;
    '"Hauptspeicher'*) echo ram ;;
    '"Prozessor'*) echo cpu ;;
    *) echo "?" ;;
  esac
}
# tray_order: the parts of the icons left to right, once the tray has laid them out
tray_order() { local id; settled embedded_icons | while read -r id _; do part_of "$id"; done | paste -sd ' '; }

# --- windows ---------------------------------------------------------------------------
# "KIND ID W H X Y PID TYPE" lines; KIND popup (override-redirect), client
# (managed) or, for "xwins PID", embedded (that process's XEmbed tray icons);
# TYPE as in _NET_WM_WINDOW_TYPE (POPUP_MENU, TOOLTIP, ...) or "-"
xwins() { "$HOSTS_TMP/xwins" "$@"; }
app_windows() { xwins | awk -v p="$APP_PID" '$1 == "client" && $7 == p { print $2 }'; }
# popups: "W H X Y PID TYPE" of every popup on the screen but tooltips
popups() { xwins | awk '$1 == "popup" && $8 != "TOOLTIP" && $5 + $3 > 0 && $6 + $4 > 0 { print $3, $4, $5, $6, $7, $8 }'; }
# new_popups BEFORE: the popups not in the list BEFORE
new_popups() { popups | grep -vxF -f <(printf '%s\n' "$1") || true; }
# pick_last_entry: the last entry of the menu that is up (Up wraps around to it)
pick_last_entry() { xdotool key Up Return; }
dismiss_menu() { xdotool key Escape; }
# an empty menu: a popup too small to hold a single row
empty_popups() { awk '$1 < 20 || $2 < 16' <<<"$1"; }
# screen_shot FILE: the screen as the user sees it (a compositing desktop may override this)
screen_shot() { import -window root "$1" 2>/dev/null; }
shot() { screen_shot "$RUN/$1.png"; }

# --- icons ----------------------------------------------------------------------------
# gauge_columns Y H X0 X1 [BG]: the middle x of each icon between X0 and X1 in
# the screen strip Y..Y+H. Every picture has a gauge in its upper right
# corner, navy where empty and red, yellow or green where full; panels draw
# text and icons in greys. With BG ("R G B"), a panel of that colour, every
# pixel that differs from it counts instead. The gauges' top rows have a gap
# between icons, the emblems below may touch the next icon, so only the
# top rows count.
gauge_columns() {
  screen_shot "$RUN/strip.png"
  convert "$RUN/strip.png" -crop "$(($4 - $3))x$2+$3+$1" +repage -alpha off -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' -v x0="$3" -v bg="${5-}" 'BEGIN { n = split(bg, c, " ") }
      NR > 1 {
        if (n == 3) hit = ($3 - c[1]) ^ 2 + ($4 - c[2]) ^ 2 + ($5 - c[3]) ^ 2 > 1200
        else { hi = $3 > $4 ? ($3 > $5 ? $3 : $5) : ($4 > $5 ? $4 : $5); lo = $3 < $4 ? ($3 < $5 ? $3 : $5) : ($4 < $5 ? $4 : $5)
               hit = hi - lo > 90 }
        if (hit) { s[$2, $1] = 1; if (top == "" || $2 < top) top = $2; if ($1 > m) m = $1 } }
      END { if (top == "") exit; st = -1
            for (x = 0; x <= m + 3; x++) { on = s[top, x] || s[top + 1, x] || s[top + 2, x]
              if (on) { if (st < 0 || x - e > 2) { if (st >= 0) print x0 + int((st + e) / 2); st = x } e = x } }
            if (st >= 0) print x0 + int((st + e) / 2) }'
}

# --- which item is which ------------------------------------------------------------------
# watch_calls: records every call hosts make on the items (RUN/calls.log)
watch_calls() {
  stdbuf -oL dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" \
    "type='method_call',interface='org.kde.StatusNotifierItem'" >"$RUN/calls.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 5 test -s "$RUN/calls.log"
}
# item_id_of NAME: the Id of the item whose bus name (well-known or unique) is NAME
item_id_of() {
  local s
  for s in $(item_names); do
    if [ "$s" = "$1" ] || [ "$(bus status "$s" | sed -n 's/^UniqueName=//p')" = "$1" ]; then
      item_prop "$s" Id | tr -d "'"; return
    fi
  done
}
# last_call_target MEMBER: the Id of the item the last call of MEMBER went to
last_call_target() {
  local dest
  dest=$(grep "member=$1\$" "$RUN/calls.log" | tail -1 | sed -n 's/.* destination=\([^ ]*\) .*/\1/p')
  [ -n "$dest" ] && item_id_of "$dest"
}
# click_at X Y BUTTON: a real click (X11; a Wayland check overrides it)
click_at() { xdotool mousemove "$1" "$2" click "$3"; }
# order_by_click BUTTON MEMBER Y X...: the Ids of the icons at X..., left to
# right, told by the call a click with BUTTON makes the host send (MEMBER);
# a click a loaded host let pass without a call is made again (three tries)
order_by_click() {
  local button=$1 member=$2 y=$3 x n id try
  shift 3
  for x in "$@"; do
    id=none
    for try in 1 2 3; do
      n=$(grep -c "member=$member\$" "$RUN/calls.log")
      click_at "$x" "$y" "$button"
      if wait_for 10 eval '[ "$(grep -c "member=$member\$" "$RUN/calls.log")" -gt "$n" ]'; then
        id=$(last_call_target "$member")
        break
      fi
    done
    echo "${id#lumitrax-}"
  done | paste -sd ' '
}
ICON_ORDER="swap res ram cpu"
# The watcher's list of items registered in the order of the icons: most keep
# that order, MATE's and waybar's put the newest first (a host script sets WATCHER_ORDER
# then), Cinnamon's xapp-sn-watcher keeps none ("unordered": only the order on
# screen is checked). The order must be the same every time.
# the order the items are listed in by the watcher
registered_order() { item_ids | tr -d "'" | sed 's/^lumitrax-//' | paste -sd ' '; }
# check_registered_order PREFIX: the watcher lists them as WATCHER_ORDER
# (default: the order of the icons), or only says how for "unordered"
check_registered_order() {
  if [ "${WATCHER_ORDER-}" = unordered ]; then note "the watcher lists them as: $(registered_order)"
  else check_eq "$1... one after another in the order of the icons" "${WATCHER_ORDER:-$ICON_ORDER}" "$(registered_order)"; fi
}

# --- the exported menu while a window is open ---------------------------------------------
# enabled_entries ITEM: labels of the menu entries a click would run (not the
# figures row heading the menu, id 1000: drawn enabled, it runs nothing)
enabled_entries() {
  layout "$1" | jq -r '.data[1][2][].data | select(.[0] != 1000) | .[1] | select((.enabled.data | if . == null then true else . end) and (.type.data // "") != "separator") | .label.data' 2>/dev/null
}
no_enabled_entries() { local s; for s in $(item_names); do [ -z "$(enabled_entries "$s")" ] || return 1; done; }
