# Tray pictures stay crisp and fill their slot: in icewm's 24 px slots (the
# picture drawn for 24 px), and at scale 2 (the design grown three times), every
# icon shows only the design's colours and the tray behind them (nothing
# smoothed), from the slot's top row to its bottom row and edge to edge.

PALETTE="#000000 #800000 #008000 #808000 #000080 #800080 #008080 #C0C0C0 #808080 #FF0000 #00FF00 #FFFF00 #0000FF #FF00FF #00FFFF #FFFFFF"

# crisp_picture FILE: "ok WxH" (the picture's extent) or what is wrong with the
# icon's picture.
crisp_picture() {
  convert "$1" -depth 8 txt:- 2>/dev/null | awk -F'[,: ]+' -v palette="$PALETTE" '
    BEGIN { n = split(palette, p, " "); for (i = 1; i <= n; i++) ok[p[i]] = 1 }
    NR == 1 { next }
    { match($0, /#[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]/); c[$1, $2] = substr($0, RSTART, RLENGTH); if ($1 > w) w = $1; if ($2 > h) h = $2 }
    END {
      bg = c[0, 0]; x0 = w; y0 = h; x1 = -1; y1 = -1
      for (x = 0; x <= w; x++) for (y = 0; y <= h; y++) {
        col = c[x, y]; if (col == bg) continue
        if (!(col in ok)) { printf "colour %s at %d,%d is no colour of the design (smoothed)\n", col, x, y; exit }
        if (x < x0) x0 = x; if (y < y0) y0 = y; if (x > x1) x1 = x; if (y > y1) y1 = y
      }
      if (x1 < 0) { print "no picture"; exit }
      if (x0 != 0 || y0 != 0 || y1 != h || x1 != w) { printf "picture at %d,%d to %d,%d does not fill the %dx%d slot\n", x0, y0, x1, y1, w + 1, h + 1; exit }
      print "ok", (x1 - x0 + 1) "x" (y1 - y0 + 1)
    }'
}

# icons_crisp PID: every tray icon of the program shows a crisp picture
icons_crisp() {
  local icon verdict ok=0 shot w h
  for icon in $(tray_icons "$1"); do
    shot="$E2E_TMP/crisp-$icon.png"
    window_shot "$icon" "$shot"
    verdict=$(crisp_picture "$shot")
    read -r _ _ w h < <(window_geometry "$icon")
    echo "#    icon in a ${w}x$h slot: $verdict"
    [ "${verdict% *}" = ok ] || ok=1
  done
  return $ok
}

dir=$(new_instance crisp $'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\n')
start_program "$dir"
wait_for 10 has_icon_count "$APP_PID" 4
sleep 0.5
check "crisp: in icewm's tray slots the picture fills the slot, unsmoothed" icons_crisp "$APP_PID"
end_program "$APP_PID"

QT_SCALE_FACTOR=2 start_program "$dir" scaled
wait_for 10 has_icon_count "$APP_PID" 4
sleep 0.5
check "crisp: at scale 2 the picture fills the slot by whole pixels" icons_crisp "$APP_PID"
end_program "$APP_PID"
