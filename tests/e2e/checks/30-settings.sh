# The settings window: its face, the indicator boxes that act at once, OK,
# the autostart box, and OK with no indicator left.

# The window draws its own frame (3 px) and caption strip (18 px, then a 1 px
# gap) around the client area of 313 x 345.
CLIENT_LEFT=3
CLIENT_TOP=$((3 + 18 + 1))
SETTINGS_SIZE="$((313 + 2 * 3)) $((345 + 2 * 3 + 18 + 1))"
SCREEN_W=1024 SCREEN_H=768

# A folder name with a blank and a percent sign, which the autostart entry
# must quote and escape.
dir=$(new_instance "settings 100%" $'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\n')
start_program "$dir"
pid=$APP_PID
wait_for 10 has_icon_count "$pid" 4
icon=$(tray_icons "$pid" | head -n1)

double_click_icon "$icon"
check "settings: double-click opens the settings window" wait_for 5 has_client_window "$pid"
win=$(client_windows "$pid" | head -n1)
read -r wx wy ww wh < <(window_geometry "$win")
check "settings: the window is ${SETTINGS_SIZE/ / x } (client area 313 x 345 in its frame)" test "$ww $wh" = "$SETTINGS_SIZE"
centred() { (($1 - (SCREEN_W - ww) / 2 <= 1 && (SCREEN_W - ww) / 2 - $1 <= 1 && $2 - (SCREEN_H - wh) / 2 <= 1 && (SCREEN_H - wh) / 2 - $2 <= 1)); }
check "settings: the window is centred on the screen" centred "$wx" "$wy"

shot="$E2E_TMP/settings-window.png"
window_shot "$win" "$shot"
# The caption strip: a gradient from black to the active caption colour, with
# the two caption items in light grey and grey.
strip_y=$((3 + 9))
check "settings: the caption strip starts black" test "$(pixel "$shot" 3 "$strip_y")" = "#000000"
navy_end() { [[ $(pixel "$shot" $((ww - 4)) "$strip_y") =~ ^#0000([6-8][0-9A-F])$ ]]; }
check "settings: the caption strip ends dark blue" navy_end
caption_colours() {
  local colours
  colours=$(convert "$shot" -crop "$((ww - 6))x18+3+3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u)
  grep -qx '#CCCCCC' <<<"$colours" && grep -qx '#999999' <<<"$colours"
}
check "settings: the caption items are drawn in light grey and grey" caption_colours

xdotool key Escape
sleep 0.3
check "settings: Escape does nothing" has_client_window "$pid"
double_click_icon "$icon"
sleep 0.3
check "settings: a double-click while it is open opens nothing more" has_client_windows "$pid" 1

# chkSwapInfo lies at 32, 64 in grpIcons (8, 8); click the middle of its box.
click_in_window "$win" $((CLIENT_LEFT + 8 + 32 + 7)) $((CLIENT_TOP + 8 + 64 + 8))
check "settings: unticking Auslagerungsdatei (mouse) removes its tray icon at once" wait_for 2 has_icon_count "$pid" 3
xdotool key alt+r
check "settings: unticking RAM-Auslastung (Alt+R) removes its tray icon at once" wait_for 2 has_icon_count "$pid" 2
xdotool key Return
check "settings: OK (Enter) closes the window" wait_for 5 no_client_window "$pid"
ini_has() { grep -Eq "^$1"$'\r?$' "$dir/Quobal.ini"; }
saved_indicators() { ini_has IconSwap=0 && ini_has IconRAM=0 && ini_has IconCPU=1 && ini_has IconRes=1; }
check "settings: OK saved the indicators" saved_indicators
check "settings: two tray icons stay after OK" has_icon_count "$pid" 2
check "settings: OK gives the tray menu back" open_tray_menu "$pid"
xdotool key Escape
wait_for 5 no_popup "$pid"

# The autostart box writes and removes its entry at once.
desktop="$XDG_CONFIG_HOME/autostart/Quobal.desktop"
names_program() { grep -Fqx "Exec=\"${dir//%/%%}/lumitrax\"" "$desktop"; }
icon=$(tray_icons "$pid" | head -n1)
double_click_icon "$icon"
wait_for 5 has_client_window "$pid"
xdotool key alt+t
check "settings: ticking the autostart box creates Quobal.desktop at once" wait_for 2 test -f "$desktop"
check "settings: its Exec line names the program, quoted" names_program
xdotool key alt+t
check "settings: unticking it removes Quobal.desktop at once" wait_for 2 test ! -e "$desktop"

# OK with no indicator left ends the program without saving.
before=$(sha256sum <"$dir/Quobal.ini")
xdotool key alt+s alt+p
check "settings: with every indicator unticked no tray icon is left" wait_for 2 has_icon_count "$pid" 0
xdotool key Return
check "settings: OK with no indicator ends the program" wait_for 5 process_gone "$pid"
check "settings: ... and leaves the settings file as it was" test "$before" = "$(sha256sum <"$dir/Quobal.ini")"
end_program "$pid"
