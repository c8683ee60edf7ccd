# The X server ends under a program that logs (a session that dies): the
# program ends within a second with a German message and a non-zero exit
# code, every log line it made is in the file, whole, and the settings file
# is as it was. On an X server of its own, without a tray.
own_display=$DISPLAY
mkdir -p "$E2E_TMP/gone-x"
if start_xvfb "$E2E_TMP/gone-x"; then
  gone_x=$XVFB_PID
  E2E_PIDS+=("$gone_x")
  dir=$(new_instance display-gone)
  log="$dir/measure.log"
  printf '[System]\r\nShowSomeNiceMessages=0\r\nRefreshInterval=100\r\nLogging=1\r\nLogFile=%s\r\n' "$log" >"$dir/Quobal.ini"
  cp "$dir/Quobal.ini" "$E2E_TMP/gone-ini-before"
  start_program "$dir"
  log_body() { [ -f "$log" ] && [ "$(tail -n +11 "$log" | wc -l)" -ge "$1" ]; }
  wait_for 10 log_body 8
  # between two ticks: the log's buffer holds the start of a line as often as not
  sleep 0.23
  kill -KILL "$gone_x"
  wait "$gone_x" 2>/dev/null
  check "display gone: the program ends within a second" wait_for 1 process_gone "$APP_PID"
  wait "$APP_PID"
  code=$?
  check "... with a non-zero exit code (it was $code)" test "$code" -ne 0 -a "$code" -lt 128
  check "... saying why, in German" grep -q 'Verbindung zur grafischen Anzeige ist abgebrochen' "$dir/stderr.log"
  whole_last_line() {
    [ "$(tail -c 2 "$log" | od -An -c | tr -d ' ')" = '\r\n' ] &&
      tail -n 1 "$log" | grep -qE $'^[0-9]{2}:[0-9]{2}:[0-9]{2} (SWP|RES|RAM|CPU) USE .*[)%] ?\r$'
  }
  check "... the log's last line is whole (it is '$(tail -n 1 "$log" | tr -d '\r')')" whole_last_line
  check "... the settings file is untouched" cmp -s "$E2E_TMP/gone-ini-before" "$dir/Quobal.ini"
else
  fail "display gone: a second X server"
fi
export DISPLAY=$own_display
