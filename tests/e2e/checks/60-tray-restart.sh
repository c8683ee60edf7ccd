# The tray restarts while the program runs (a panel that crashed, a window
# manager replaced): the icons come back by themselves.

dir=$(new_instance restart $'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\n')
start_program "$dir"
wait_for 10 has_icon_count "$APP_PID" 4
tray_pid=${E2E_PIDS[1]}  # icewm, started second by start_x
kill "$tray_pid"; wait "$tray_pid" 2>/dev/null
wait_for 5 has_icon_count "$APP_PID" 0
ICEWM_PRIVCFG="$E2E_TMP/icewm" icewm >>"$E2E_TMP/icewm.log" 2>&1 &
E2E_PIDS[1]=$!
wait_for 10 tray_exists
check "restart: after a tray restart the four icons are back" wait_for 10 has_icon_count "$APP_PID" 4
check "restart: ... and the menu works" end_through_tray_menu "$APP_PID"
end_program "$APP_PID"
