# What every end-to-end library shares: results, bounded waiting, an X server.

PASSES=0
FAILURES=0
pass() { PASSES=$((PASSES + 1)); echo "ok   - $*"; }
fail() { FAILURES=$((FAILURES + 1)); echo "FAIL - $*"; }

# wait_for SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds.
wait_for() {
  local steps=$(($1 * 10)); shift
  while ((steps-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# client_windows PID: managed top-level windows of the process (in the window
# manager's client list).
client_windows() {
  local ids w pid
  ids=$(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true)
  for w in $ids; do
    pid=$(xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$' || true)
    [ "$pid" = "$1" ] && echo "$w"
  done
}

# start_xvfb DIR: Xvfb on a free display (its log in DIR), DISPLAY exported;
# its PID is in XVFB_PID also when it did not come up. XVFB_SCREENS gives
# other screens than one of 1024 x 768 (two heads: "+xinerama -screen 0 ...").
start_xvfb() {
  exec 3>"$1/displayfile"
  Xvfb -displayfd 3 ${XVFB_SCREENS:--screen 0 1024x768x24} -nolisten tcp >"$1/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  wait_for 10 test -s "$1/displayfile" || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$1/displayfile")"
}
