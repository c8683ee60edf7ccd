# Started with standard input, output or error closed, as a launcher or a
# service manager may do: the X connection must not take their numbers. Each
# way shows four icons and at most one error box (an empty LogFile= names
# standard output, which is then not open for writing: error 105), and ends
# cleanly on SIGTERM.

# boxes_stay_at_most PID N SECONDS: never more than N managed windows meanwhile.
boxes_stay_at_most() {
  local steps=$(($3 * 10))
  while ((steps-- > 0)); do
    [ "$(client_window_count "$1")" -le "$2" ] || return 1
    sleep 0.1
  done
}

closed_ini=$'[System]\r\nShowSomeNiceMessages=0\r\nRefreshInterval=100\r\nLogging=1\r\nLogFile=\r\n'
closed_ways=('>&-' '2>&-' '<&- >&-')
for way in 0 1 2; do
  closed=${closed_ways[way]}
  dir=$(new_instance "closed-$way" "$closed_ini")
  case $closed in
    '>&-') "$dir/lumitrax" >&- 2>"$dir/stderr.log" & ;;
    # Qt's debug messages stand for any warning it may print meanwhile.
    '2>&-') QT_LOGGING_RULES='*.debug=true' "$dir/lumitrax" >"$dir/stdout.log" 2>&- & ;;
    '<&- >&-') "$dir/lumitrax" <&- >&- 2>"$dir/stderr.log" & ;;
  esac
  pid=$!
  E2E_PIDS+=("$pid")
  check "started with $closed: four tray icons" wait_for 10 has_icon_count "$pid" 4
  check "started with $closed: at most one error box" boxes_stay_at_most "$pid" 1 2
  sigterm_ends "$pid" "started with $closed"
done
check "started with 2>&-: the log went to standard output" grep -q '^Lumitrax Logdatei' "$E2E_TMP/closed-1/stdout.log"
