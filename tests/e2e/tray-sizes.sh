#!/usr/bin/env bash
# The icons fill big tray slots, drawn for their size: an XEmbed tray (tint2
# 17 holding its tray alone) with 32, 48 and 64 px icons, the same tray at
# 24 px with the program at QT_SCALE_FACTOR=2. Each in a session of its
# own (Xvfb, a private session bus, icewm). A picture stretched with
# smoothing would fill the slot too, but blurred: its many colours tell it
# from one drawn for the slot or grown by a whole factor.
# Usage: tests/e2e/tray-sizes.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: tray-sizes.sh path/to/lumitrax}")
source "$here/hosts/lib.sh"

hosts_folder tray-sizes icewm tint2
BASE=$RUN
gcc -O -o "$BASE/tray-owner" "$here/tray-owner.c" -lxcb || { echo "tray-owner did not build"; exit 1; }
PANEL_BG="32 64 96"  # #204060: whatever differs from it is the picture

# picture_box FILE X Y W H: "W H" of what differs from the panel in that part of the screen shot
picture_box() {
  convert "$1" -crop "${4}x$5+$2+$3" +repage -alpha off -fill black -fuzz 12% +opaque "rgb(${PANEL_BG// /,})" \
    -fill white -opaque "rgb(${PANEL_BG// /,})" -negate -bordercolor black -border 1 -trim -format '%w %h' info: 2>/dev/null
}
# colours FILE X Y W H: how many colours that part of the screen shot holds: a
# picture drawn for its slot, or grown by a whole factor, keeps the few of its
# design; one stretched with smoothing has hundreds
colours() { convert "$1" -crop "${4}x$5+$2+$3" +repage -alpha off -format '%k' info: 2>/dev/null; }

# session NAME: a fresh X server, bus and window manager for one tray
session() {
  end_session
  RUN=$BASE/$1
  mkdir -p "$RUN"
  start_x_and_bus "$RUN" || exit 1
  start_wm icewm
}

# --- XEmbed: tint2 -------------------------------------------------------------------
# tint2_with ICON_SIZE PANEL_HEIGHT: tint2 with its tray alone, icons of that size
tint2_with() {
  cat >"$RUN/tint2rc" <<RC
rounded = 0
border_width = 0
background_color = #204060 100
border_color = #000000 0
panel_items = S
panel_size = 100% $2
panel_position = bottom center horizontal
panel_background_id = 1
panel_padding = 0 0 0
systray_padding = 4 0 4
systray_background_id = 0
systray_icon_size = $1
RC
  tint2 -c "$RUN/tint2rc" >"$RUN/tint2.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 20 "$BASE/tray-owner" || { echo "tint2: no tray came up"; return 1; }
}
# embedded: "W H X Y" of the program's icons in the tray
embedded() { xwins "$APP_PID" | awk '$1 == "embedded" && $3 >= 12 { print $3, $4, $5, $6 }' | sort -k3n; }
four_embedded() { [ "$(embedded | wc -l)" -eq 4 ]; }

# check_xembed_slot SLOT [VAR=VALUE...]: four icons of SLOT x SLOT screen pixels, each picture filling it, sharp
check_xembed_slot() {
  local slot=$1 what="XEmbed tray at $1 px${2:+ ($2)}" w h x y pw ph worst_fill=100 most_colours=0 fill n
  start_program "program-$slot" "${@:2}"
  check "$what: four icons" wait_for 20 four_embedded || { shot "$slot-icons"; return; }
  sleep 2  # the first pictures drawn
  shot "$slot"
  while read -r w h x y; do
    read -r pw ph < <(picture_box "$RUN/$slot.png" "$x" "$y" "$w" "$h")
    fill=$((100 * ${pw:-0} / slot))
    n=$(colours "$RUN/$slot.png" "$x" "$y" "$w" "$h")
    note "$what: window ${w}x$h, picture ${pw:-0}x${ph:-0}, ${n:-?} colours"
    ((fill < worst_fill)) && worst_fill=$fill
    ((${n:-999} > most_colours)) && most_colours=${n:-999}
  done < <(embedded)
  check "$what: each window is the slot" eval '[ -z "$(embedded | awk -v s="$slot" "\$1 != s || \$2 != s")" ]'
  check "$what: each picture fills it (the narrowest: $worst_fill %)" test "$worst_fill" -ge 85
  check "$what: crisp, not smoothed (at most $most_colours colours)" test "$most_colours" -le 32
  stop_program
}

for size in 32 48 64; do
  session "tint2-$size"
  tint2_with "$size" $((size + 8)) || { fail "tint2 at $size px came up"; continue; }
  check_xembed_slot "$size"
done
session tint2-scale-2
tint2_with 48 56 && check_xembed_slot 48 QT_SCALE_FACTOR=2

sni_finish
