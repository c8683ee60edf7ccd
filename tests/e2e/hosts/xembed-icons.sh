# The program's XEmbed icons as the X server and the screen show them: the
# windows embedded in a tray, the part each one is, the names on them, how
# often the program asked to dock, and the pictures drawn at their places.
# Source it after hosts/flow.sh; the program runs as APP_PID from RUN/NAME.

# The order, the dock requests and the icons' places are hosts/lib.sh's.

# "ID X W Y H" of each of the program's icons in a tray, left to right
icon_boxes() { xwins "$APP_PID" | awk '$1 == "embedded" && $3 >= 16 && $3 <= 64 { print $2, $5, $3, $6, $4 }' | sort -n -k2; }

# WM_NAME, _NET_WM_NAME and WM_CLASS of each icon window, by part
ICON_WINDOW_NAMES='cpu "Prozessor – Lumitrax" "lumitrax-cpu" ram "Hauptspeicher – Lumitrax" "lumitrax-ram" res "Systemresourcen – Lumitrax" "lumitrax-res" swap "Auslagerungsdatei – Lumitrax" "lumitrax-swap"'
window_names() {
  local id part
  embedded_icons | while read -r id _; do
    part=$(part_of "$id")
    [ "$(window_name "$id" WM_NAME)" = "$(window_name "$id" _NET_WM_NAME)" ] || echo "$part: WM_NAME $(window_name "$id" WM_NAME)"
    echo "$part $(window_name "$id" _NET_WM_NAME) $(window_name "$id" WM_CLASS | cut -d, -f1)"
  done | sort -k1,1 | paste -sd ' '
}

# pictures_drawn: the screen shows one picture in each icon window: a gauge
# column (see gauge_columns) inside each, none between them. An icon window
# the tray maps but never paints has none.
pictures_drawn() {
  local x0 x1 y h columns
  read -r x0 x1 y h < <(icon_boxes | awk 'NR == 1 { x0 = $2; y = $4; h = $5 } { x1 = $2 + $3 } END { print x0, x1, y, h }')
  [ -n "${h-}" ] || return 1
  columns=$(gauge_columns "$y" "$h" "$x0" "$x1" | paste -sd ' ')
  icon_boxes | awk -v columns="$columns" '
    BEGIN { n = split(columns, c, " ") }
    { hits = 0; for (i = 1; i <= n; i++) if (c[i] >= $2 && c[i] < $2 + $3) { hits++; used[i] = 1 }
      if (hits != 1) bad = 1 }
    END { for (i = 1; i <= n; i++) if (!used[i]) bad = 1; exit bad }' && return
  note "gauges seen at x $columns; icon windows (ID X W Y H): $(icon_boxes | paste -sd ',')"
  shot pictures-missing
  return 1
}

# icons_as_ticked PREFIX NAME DOCKS: four icons in the order EXPECTED, after
# DOCKS dock requests in all from RUN/NAME, and their pictures on the screen
icons_as_ticked() {
  check_eq "$1in the order $EXPECTED" "$EXPECTED" "$(tray_order)"
  check_eq "$1each icon docked once" "$3" "$(docks "$2")"
  check "$1the screen shows the four pictures in the icon windows" pictures_drawn
}
