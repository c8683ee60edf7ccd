#!/usr/bin/env bash
# The icons fill big tray slots, drawn for their size: an XEmbed tray (tint2
# 17 holding its tray alone) with 32, 48 and 64 px icons, the same tray at
# 24 px with the program at QT_SCALE_FACTOR=2; the XFCE panel's
# StatusNotifierItem tray with 64 and 40 px icons, and its normal 22 px ones
# still crisp (the program reading fixed figures there). Each in a session of its own (Xvfb, a private session bus,
# icewm). A picture stretched with smoothing would fill the slot too, but
# blurred: its many colours tell it from one drawn for the slot or grown by a
# whole factor, and on XFCE each icon must be the expected picture pixel for
# pixel.
# Usage: tests/e2e/tray-sizes.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: tray-sizes.sh path/to/lumitrax}")
source "$here/hosts/lib.sh"

hosts_folder tray-sizes icewm tint2 xfce4-panel
BASE=$RUN
gcc -O -o "$BASE/tray-owner" "$here/tray-owner.c" -lxcb || { echo "tray-owner did not build"; exit 1; }
gcc -O2 -o "$BASE/find-picture" "$here/find-picture.c" || { echo "find-picture did not build"; exit 1; }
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

# --- StatusNotifierItem: the XFCE panel --------------------------------------------------
# xfce_with PANEL ICONS: the XFCE panel at the top, PANEL px high, holding its
# systray plugin alone with icons of ICONS px (22 is its default)
xfce_with() {
  xfce_panel_config "$RUN" "$1" "$2"
  xfce4-panel --disable-wm-check >"$RUN/panel.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 20 host_up || { echo "xfce4-panel hosts no StatusNotifierItems"; return 1; }
}
# picture_of ITEM SIZE: the item's SIZE px IconPixmap as decimal bytes
picture_of() {
  bus --json=short get-property "$1" /StatusNotifierItem org.kde.StatusNotifierItem IconPixmap |
    jq -r --argjson s "$2" '.data[] | select(.[0] == $s) | .[2] | map(tostring) | join(" ")'
}
# Figures that never change (a copy of the files the program reads), so that
# the pictures read from the items are the ones on the screen.
mkdir -p "$BASE/proc/sys/fs" "$BASE/proc/sys/kernel"
for f in meminfo stat loadavg sys/fs/file-nr sys/kernel/threads-max sys/kernel/pid_max; do
  cat "/proc/$f" >"$BASE/proc/$f"
done
# check_pictures WHAT FROM FACTOR: every item's icon is on the screen as the
# item's FROM px picture grown FACTOR times without smoothing, pixel for
# pixel; a shot is taken again for an icon not found, in case the panel was
# still drawing.
check_pictures() {
  local what=$1 from=$2 factor=$3 width height try s id found="" missing
  for try in 1 2 3; do
    shot pictures
    read -r width height < <(identify -format '%w %h' "$RUN/pictures.png")
    convert "$RUN/pictures.png" -depth 8 "rgb:$RUN/screen.rgb"
    missing=""
    for s in $(item_names); do
      id=$(item_prop "$s" Id | tr -d "'")
      [[ " $found " == *" $id "* ]] && continue
      picture_of "$s" "$from" >"$RUN/picture.txt"
      if "$BASE/find-picture" "$RUN/screen.rgb" "$width" "$height" "$RUN/picture.txt" "$from" "$factor" >"$RUN/at.txt" 2>"$RUN/why.txt"; then
        found+=" $id"
        note "$what: $id at $(head -1 "$RUN/at.txt"), $((from * factor)) px"
      else
        missing+=" $id ($(cat "$RUN/why.txt"))"
      fi
    done
    [ -z "$missing" ] && break
    sleep 1
  done
  check "$what: each icon is the ${from}-px picture grown $factor times, pixel for pixel" test -z "$missing" ||
    note "not found:$missing"
}
# check_xfce_slot SLOT FROM FACTOR: the program in the panel, its icons the
# FROM px picture grown FACTOR times
check_xfce_slot() {
  start_program "xfce-$1" HOST_PROC="$BASE/proc"
  if check "XFCE panel with $1 px icons: four items" wait_for 20 has_items 4; then
    sleep 3  # read by the panel and drawn
    check_pictures "XFCE panel with $1 px icons" "$2" "$3"
  fi
  stop_program
}

# slot, the panel's height, and the picture expected: the one drawn for 22 px;
# the design grown 4 times; the design grown twice, centred
for xfce in "22 30 22 1" "64 64 16 4" "40 40 16 2"; do
  read -r slot panel from factor <<<"$xfce"
  session "xfce-$slot"
  if xfce_with "$panel" "$slot"; then check_xfce_slot "$slot" "$from" "$factor"; else fail "XFCE panel with $slot px icons came up"; fi
done

sni_finish
