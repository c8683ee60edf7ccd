# Start-up, tray menu, settings window and the ways to end.
ALL_ON=$'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\n'

dir=$(new_instance shell "$ALL_ON")
before=$(sha256sum "$dir/Quobal.ini")
start_program "$dir"
check "four tray icons appear" wait_for 10 has_icon_count "$APP_PID" 4
check "no window is shown at start" no_client_window "$APP_PID"
screenshot "$E2E_TMP/tray.png"

icon=$(tray_icons "$APP_PID" | head -n1)
right_click_icon "$icon"
check "right-click opens the tray menu" wait_for 5 has_popup "$APP_PID"
xdotool key Escape
check "Escape closes the tray menu" wait_for 5 no_popup "$APP_PID"

double_click_icon "$icon"
check "double-click opens the settings window" wait_for 5 has_client_window "$APP_PID"
right_click_icon "$icon"
sleep 0.5
check "no tray menu while the settings window is open" no_popup "$APP_PID"
screenshot "$E2E_TMP/settings.png"
# OK saves and closes the window.
xdotool key Return
check "OK closes the settings window" wait_for 5 no_client_window "$APP_PID"
check "OK saved the settings" grep -q 'RefreshInterval=500' "$dir/Quobal.ini"

before=$(sha256sum <"$dir/Quobal.ini")
right_click_icon "$icon"
wait_for 5 has_popup "$APP_PID"
# The last item, "&Beenden", is one step up from the first.
xdotool key Up Return
check "the tray menu's Beenden ends the program" wait_for 5 process_gone "$APP_PID"
check "the tray menu's Beenden leaves the settings file untouched" test "$before" = "$(sha256sum <"$dir/Quobal.ini")"

dir=$(new_instance none $'[Icons]\nIconCPU=0\nIconRAM=0\nIconSwap=0\nIconRes=0\n')
start_program "$dir"
sleep 1.5
check "all four icons off gives no tray icon" has_icon_count "$APP_PID" 0
kill -TERM "$APP_PID"
check "SIGTERM ends the program" wait_for 5 process_gone "$APP_PID"
status=0; wait "$APP_PID" || status=$?
check "SIGTERM ends it cleanly (exit code 0)" test "$status" -eq 0

check "without a display it says so and exits non-zero" bash -c \
  "! env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '$PROGRAM' 2>'$E2E_TMP/nodisplay.err' && grep -q 'Anzeige' '$E2E_TMP/nodisplay.err'"
