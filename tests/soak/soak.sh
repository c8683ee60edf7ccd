#!/usr/bin/env bash
# Soak run: the program refreshes all four indicators every 50 ms with the
# measurement log on, in a real X server with a tray, for a set time. Its
# anonymous memory and open descriptors must not grow, and the log must hold
# one line per indicator per tick.
# Usage: tests/soak/soak.sh path/to/lumitrax [seconds, default 60]
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: soak.sh path/to/lumitrax [seconds]}")
DURATION=${2:-60}
INTERVAL_MS=50
WARM_UP=5
SAMPLE_EVERY=10
source "$here/../e2e/lib.sh"
source "$here/lib-extra.sh"

start_x
log="$E2E_TMP/soak.log"
dir=$(new_instance soak "[Icons]
IconCPU=1
IconRAM=1
IconSwap=1
IconRes=1
[System]
ShowSomeNiceMessages=0
RefreshInterval=$INTERVAL_MS
Logging=1
LogFile=$log
")

started=$(now_ms)
start_program "$dir"
check "four tray icons appear" wait_for 10 has_icon_count "$APP_PID" 4
sleep "$WARM_UP"

sample() {
  printf '  t=%4ds  RssAnon %6s KiB  VmRSS %6s KiB  fds %3s\n' $((($(now_ms) - started) / 1000)) \
    "$(rss_anon_kib "$APP_PID")" "$(vm_rss_kib "$APP_PID")" "$(fd_count "$APP_PID")"
}
echo "# samples"
rss_start=$(rss_anon_kib "$APP_PID")
fds_start=$(fd_count "$APP_PID")
fd_list "$APP_PID" >"$E2E_TMP/fds.start"
cpu_start=$(cpu_ticks "$APP_PID")
measure_start=$(now_ms)
sample
alive=1
for ((t = SAMPLE_EVERY; t < DURATION; t += SAMPLE_EVERY)); do
  sleep "$SAMPLE_EVERY"
  kill -0 "$APP_PID" 2>/dev/null || { alive=0; break; }
  sample
done
if ((alive)); then
  sleep $((DURATION - (t - SAMPLE_EVERY)))
  kill -0 "$APP_PID" 2>/dev/null || alive=0
fi
check "the program runs for the whole time" test "$alive" -eq 1
((alive)) || { finish_as soak; exit; }
sample
rss_end=$(rss_anon_kib "$APP_PID")
fds_end=$(fd_count "$APP_PID")
fd_list "$APP_PID" >"$E2E_TMP/fds.end"
cpu_end=$(cpu_ticks "$APP_PID")
measure_end=$(now_ms)
check "no error box came up" no_box "$APP_PID"

kill -TERM "$APP_PID"
stopped=$(now_ms)
check "SIGTERM ends the program" wait_for 5 process_gone "$APP_PID"
status=0; wait "$APP_PID" || status=$?
check "it ends cleanly (exit code 0)" test "$status" -eq 0

# Memory: allocator and Qt caches wobble by some hundred KiB; a leak of a few
# hundred bytes per tick passes 1 MiB within a minute at 50 ms.
growth=$((rss_end - rss_start))
bound=$((rss_start / 20 > 1024 ? rss_start / 20 : 1024))
ticks_measured=$(((measure_end - measure_start) / INTERVAL_MS))
echo "# memory: RssAnon $rss_start -> $rss_end KiB (growth $growth KiB, bound $bound KiB," \
  "$((growth * 1024 / (ticks_measured > 0 ? ticks_measured : 1))) bytes per tick over $ticks_measured ticks)"
check "anonymous memory does not grow (growth $growth KiB <= $bound KiB)" test "$growth" -le "$bound"
# Descriptors: none may be opened for good after the warm-up. Some may close
# (Qt ends idle worker threads after 30 s, and their event descriptors with
# them), so the counts need not be equal.
new_fds=$(comm -13 "$E2E_TMP/fds.start" "$E2E_TMP/fds.end")
echo "# descriptors: $fds_start -> $fds_end"
[ -n "$new_fds" ] && sed 's/^/  new: /' <<<"$new_fds"
check "no descriptor is added during the run ($fds_start -> $fds_end)" test -z "$new_fds"
hz=$(getconf CLK_TCK)
cpu_ms=$(((cpu_end - cpu_start) * 1000 / hz))
echo "# processor time: $cpu_ms ms over $((measure_end - measure_start)) ms" \
  "($(awk -v c="$cpu_ms" -v w="$((measure_end - measure_start))" 'BEGIN {printf "%.2f", 100 * c / w}') % of one core)"

# The log: the end command closed it, so every tick's lines are in it.
swp=$(log_tag_count "$log" SWP); res=$(log_tag_count "$log" RES)
ram=$(log_tag_count "$log" RAM); cpu=$(log_tag_count "$log" CPU)
expected=$(((stopped - started) / INTERVAL_MS))
echo "# log lines: SWP $swp  RES $res  RAM $ram  CPU $cpu  (about $expected ticks at ${INTERVAL_MS} ms)"
check "the log starts with its header" bash -c "head -n1 '$log' | grep -q '^Lumitrax Logdatei'"
equal_within_one() {
  local lo=$1 hi=$1 n
  for n in "$@"; do ((n < lo)) && lo=$n; ((n > hi)) && hi=$n; done
  ((hi - lo <= 1))
}
check "one log line per indicator per tick (counts equal within one)" equal_within_one "$swp" "$res" "$ram" "$cpu"
# A busy machine delays ticks but never adds any; a coarse timer may fire a
# little early.
check "ticks logged ($swp) about as many as the interval allows ($expected)" \
  test "$swp" -ge $((expected / 2)) -a "$swp" -le $((expected * 11 / 10 + 2))
check "every log line ends with CR LF" bash -c "! grep -qv \$'\\r\$' '$log'"
check "nothing written to standard error" test ! -s "$dir/stderr.log"
[ -s "$dir/stderr.log" ] && sed 's/^/  stderr: /' "$dir/stderr.log" | head -20
finish_as soak
