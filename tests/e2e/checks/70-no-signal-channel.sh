# No descriptor left for the end signals' channel at start: the program says
# so on standard error and still ends cleanly on SIGTERM (the end command
# closes the log) instead of being killed by the signal.

gcc -shared -fPIC -O -o "$E2E_TMP/no-socketpair.so" "$E2E_LIB_DIR/shims/no-socketpair.c" -ldl
dir=$(new_instance no-channel $'[System]\r\nShowSomeNiceMessages=0\r\nRefreshInterval=100\r\nLogging=1\r\nLogFile='"$E2E_TMP"$'/no-channel/log.txt\r\n')
LD_PRELOAD="$E2E_TMP/no-socketpair.so" "$dir/lumitrax" 2>"$dir/stderr.log" &
pid=$!
E2E_PIDS+=("$pid")
check "no signal channel: four tray icons" wait_for 10 has_icon_count "$pid" 4
check "no signal channel: said on standard error" grep -q 'kein Kanal für Endesignale' "$dir/stderr.log"
sigterm_ends "$pid" "no signal channel"
