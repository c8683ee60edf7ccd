# Shared pieces of the KDE Plasma 5.27 checks (X11 and Wayland): the session's
# environment, kded5's watcher and plasmashell started and ended by PID, and
# where the panel draws the program's four icons. Sourced after sni/lib.sh;
# the sourcing script sets RUN and defines shoot FILE (a screenshot).

PLASMA_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SCREEN_W=1280 SCREEN_H=800
PANEL_TOP=756  # the default bottom panel: 44 px
TRAY_LEFT=900  # the tray and clock sit right of this

# plasma_env DIR: the session's folders and variables. Exported before the bus
# starts: the daemons it starts for Plasma (kglobalaccel5, kactivitymanagerd,
# kscreen's backend) take its environment and would write into the real home.
# kconf_update leaves empty files in TMPDIR.
plasma_env() {
  mkdir -p "$1/rt" "$1/home" "$1/config" "$1/data" "$1/cache" "$1/tmp"
  chmod 700 "$1/rt"
  export XDG_RUNTIME_DIR="$1/rt" HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache" \
    XDG_DATA_HOME="$1/data" TMPDIR="$1/tmp" NO_AT_BRIDGE=1 XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 \
    QT_LOGGING_RULES='*.debug=false' LC_ALL=C.UTF-8
  unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
}

# own_runtime NAME: a runtime folder of its own for the program in RUN/NAME,
# as start_program's argument
own_runtime() { mkdir -p "$RUN/$1/rt" && chmod 700 "$RUN/$1/rt" && echo "XDG_RUNTIME_DIR=$RUN/$1/rt"; }

start_kded() {
  kded5 >"$RUN/kded.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 60 bus status org.kde.StatusNotifierWatcher >/dev/null || { echo "kded5 offers no StatusNotifierWatcher"; return 1; }
}

# A fresh configuration makes plasmashell lay out the default desktop: one
# bottom panel with the tray. The first start takes 15-40 s here.
PLASMA_PID=""
start_plasmashell() {
  plasmashell --no-respawn >>"$RUN/plasmashell.log" 2>&1 &
  PLASMA_PID=$!
  SNI_PIDS+=("$PLASMA_PID")
  wait_for 120 host_up || { echo "plasmashell hosts no StatusNotifierItems"; return 1; }
}
host_down() { ! host_up; }
stop_plasmashell() {
  kill "$PLASMA_PID" 2>/dev/null
  wait_for 20 process_gone "$PLASMA_PID" || kill -9 "$PLASMA_PID" 2>/dev/null
  wait "$PLASMA_PID" 2>/dev/null
  wait_for 10 host_down
}

# tray_config KEY VALUE: a setting of the tray (written while plasmashell is down)
tray_config() {
  local file="$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc" id
  id=$(sed -n 's/^SystrayContainmentId=//p' "$file" | head -1)
  [ -n "$id" ] || { echo "no tray in $file"; return 1; }
  kwriteconfig5 --file "$file" --group Containments --group "$id" --group General --key "$1" "$2"
}

# tray_icons FILE: the program's icons in a screenshot, one line each, left to
# right: "X Y PART" with X, Y inside the icon and PART its item's Id. An icon
# is a run of columns holding the gauge's own colours (navy, or a filled bar's
# lime, green, red, maroon), which Plasma's icons and the panel do not use.
# Its part is told by the emblem left of the gauge: the gear has no black, the
# processor no silver, the floppy has white beside the gauge, the chip none.
tray_icons() {
  convert "$1" -crop "$((SCREEN_W - TRAY_LEFT))x$((SCREEN_H - PANEL_TOP))+$TRAY_LEFT+$PANEL_TOP" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ]+' -v x0="$TRAY_LEFT" -v y0="$PANEL_TOP" '
      NR == 1 { next }
      { x = $1; y = $2; c = toupper($0); sub(/.*#/, "", c); c = substr(c, 1, 6); px[x, y] = c; if (x > w) w = x; if (y > h) h = y }
      c ~ /^(000080|00FF00|008000|FF0000|800000)$/ { g[x] = 1; if (top[x] == "" || y < top[x]) top[x] = y; if (y > bot[x]) bot[x] = y }
      END {
        n = 0; last = -10
        for (x = 0; x <= w; x++) if (g[x]) { if (x - last > 3) { n++; l[n] = x; t[n] = top[x]; b[n] = bot[x] } r[n] = x; last = x
          if (top[x] < t[n]) t[n] = top[x]; if (bot[x] > b[n]) b[n] = bot[x] }
        for (i = 1; i <= n; i++) {
          black = silver = white = 0
          for (x = l[i] - 12; x <= r[i]; x++) for (y = 0; y <= h; y++) {
            c = px[x, y]
            if (c == "000000") black++
            else if (c == "C0C0C0") silver++
            else if (c == "FFFFFF" && x < l[i] - 1) white++
          }
          part = black == 0 ? "res" : silver == 0 ? "cpu" : white > 0 ? "swap" : "ram"
          printf "%d %d lumitrax-%s\n", x0 + int((l[i] + r[i]) / 2) - 3, y0 + int((t[i] + b[i]) / 2), part
        }
      }'
}
# icons_now: the program's icons on the screen now (see tray_icons)
icons_now() { shoot "$RUN/now.png" && tray_icons "$RUN/now.png"; }
# parts_shown: the parts of the icons drawn, sorted, space-joined
parts_shown() { icons_now | cut -d' ' -f3 | sort | paste -sd' '; }
shows_parts() { [ "$(parts_shown)" = "$1" ]; }
ALL_PARTS="lumitrax-cpu lumitrax-ram lumitrax-res lumitrax-swap"

# check_four_icons: the program's four items register and the tray draws one
# icon of each part; ICONS (see tray_icons), IX IY inside the first
check_four_icons() {
  check "four items register with kded's watcher" wait_for 15 has_items 4
  check "the four items have four distinct Ids" four_distinct_ids
  check "the panel's tray draws the four icons, one of each part" wait_for 60 shows_parts "$ALL_PARTS" ||
    note "icons: $(icons_now | paste -sd,)"
  mapfile -t ICONS < <(icons_now)
  note "icons: $(printf '%s, ' "${ICONS[@]}")"
  read -r IX IY _ <<<"${ICONS[0]}"
}

# tooltip_fields ITEM: the item's ToolTip as "title|description"
tooltip_fields() {
  bus --json=short get-property "$1" /StatusNotifierItem org.kde.StatusNotifierItem ToolTip |
    jq -r '"\(.data[2])|\(.data[3])"' 2>/dev/null
}
item_of_id() {  # item_of_id ID: its bus name
  local s; for s in $(item_names); do [ "$(item_prop "$s" Id)" = "'$1'" ] && { echo "$s"; return; }; done
}
