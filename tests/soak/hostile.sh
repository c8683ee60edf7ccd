#!/usr/bin/env bash
# The program over a procfs tree ($HOST_PROC) whose files break and are
# repaired while it runs, in a real X server with a tray: it stays alive, shows
# one error box at a time and a lasting fault once, and its ticks (seen in the
# measurement log) resume after the repair.
# Usage: tests/soak/hostile.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: hostile.sh path/to/lumitrax}")
source "$here/../e2e/lib.sh"
source "$here/lib-extra.sh"

start_x
export HOST_PROC="$E2E_TMP/proc"
make_proc_tree "$HOST_PROC"
log="$E2E_TMP/hostile.log"
settings() {
  printf '[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n[System]\nShowSomeNiceMessages=0\n'
  printf 'RefreshInterval=100\nLogging=1\nLogFile=%s\n' "$1"
}
good() { cat "$HOST_PROC/$1.good"; }
# grows TAG SECONDS: whether the log gains lines of the indicator meanwhile.
grows() {
  local before; before=$(log_tag_count "$log" "$1")
  wait_for "$2" bash -c "[ \$(awk -v tag='$1' '\$1 ~ /^[0-9]+:[0-9]+:[0-9]+\$/ && \$2 == tag {n++} END {print n + 0}' '$log') -gt $before ]"
}
stands_still() { ! grows "$1" "$2"; }

dir=$(new_instance hostile "$(settings "$log")")
start_program "$dir"
check "four tray icons appear over the copied tree" wait_for 10 has_icon_count "$APP_PID" 4
check "the log records ticks" grows CPU 5
check "no error box over a sound tree" no_box "$APP_PID"

# damage NAME FILE CONTENT TAG_STILL TAG_GOING: breaks FILE in place, checks
# the one box and which indicators go on, closes the box, checks that the
# lasting fault brings no second one, repairs FILE and checks the ticks resume.
# TAG_GOING "-" when no indicator can go on.
damage() {
  local name=$1 file=$2 content=$3 still=$4 going=$5 most ticks
  echo "# $name"
  put_file "$HOST_PROC/$file" "$content"
  check "$name: an error box comes up" wait_for 5 has_box "$APP_PID"
  screenshot "$E2E_TMP/box-${file//\//-}.png"
  ticks=$(log_ticks "$log")
  most=$(max_boxes "$APP_PID" 2)
  echo "  log lines written while the box was open: $(($(log_ticks "$log") - ticks))"
  check "$name: one box at a time (most seen: $most)" test "$most" -eq 1
  check "$name: the program keeps running" kill -0 "$APP_PID"
  close_boxes "$APP_PID"
  check "$name: OK closes the box" wait_for 5 no_box "$APP_PID"
  most=$(max_boxes "$APP_PID" 2)
  check "$name: the lasting fault brings no second box (most seen: $most)" test "$most" -eq 0
  check "$name: the $still indicator stands still" stands_still "$still" 1
  [ "$going" != - ] && check "$name: the $going indicator goes on" grows "$going" 3
  if [ "$file" = stat ]; then put_file "$HOST_PROC/stat" "$(fresh_stat)"; else put_file "$HOST_PROC/$file" "$(good "$file")"; fi
  check "$name: after the repair the ticks resume" grows "$still" 5
  check "$name: and bring no box" no_box "$APP_PID"
}

damage "meminfo emptied" meminfo "" RAM -
damage "meminfo truncated" meminfo "MemTotal:       1024 kB
MemFr" SWP -
damage "meminfo garbled" meminfo "$(good meminfo | sed 's/^MemAvailable:.*/MemAvailable: plenty/')" RAM -
damage "/proc/stat emptied" stat "" CPU RAM
damage "/proc/stat garbled" stat "$(fresh_stat | sed '1s/ [0-9]* / x /')" CPU RAM
damage "loadavg truncated" loadavg "0.00 0.0" RES -
damage "file-nr garbled" sys/fs/file-nr "lots of files" RES -
damage "threads-max emptied" sys/kernel/threads-max "" RES -
damage "pid_max garbled" sys/kernel/pid_max "-1" RES -

if [ "$(fresh_stat | grep -c '^cpu')" -ge 2 ]; then
  echo "# a processor goes offline and comes back"
  put_file "$HOST_PROC/stat" "$(fresh_stat | grep -v '^cpu1 ')"
  check "offline: an error box comes up" wait_for 5 has_box "$APP_PID"
  most=$(max_boxes "$APP_PID" 2)
  check "offline: one box at a time (most seen: $most)" test "$most" -eq 1
  close_boxes "$APP_PID"
  check "offline: OK closes the box" wait_for 5 no_box "$APP_PID"
  most=$(max_boxes "$APP_PID" 1)
  check "offline: no second box while it stays offline (most seen: $most)" test "$most" -eq 0
  check "offline: the RAM indicator goes on" grows RAM 3
  check "offline: the processor indicator stands still" stands_still CPU 1
  put_file "$HOST_PROC/stat" "$(fresh_stat)"
  check "back online: the processor indicator resumes" grows CPU 5
  check "back online: no box" no_box "$APP_PID"
  last=$(grep ' CPU USE ' "$log" | tail -n1)
  check "back online: loads within 0 and 100 % ($last)" bash -c \
    "grep -o 'CPU [0-9]*: [0-9-]*%' <<<'$last' | awk -F'[ :%]+' '\$3 < 0 || \$3 > 100 {bad=1} END {exit bad}'"
fi

kill -TERM "$APP_PID"
check "SIGTERM ends the program" wait_for 5 process_gone "$APP_PID"
status=0; wait "$APP_PID" || status=$?
check "it ends cleanly (exit code 0)" test "$status" -eq 0
echo "# log: SWP $(log_tag_count "$log" SWP)  RES $(log_tag_count "$log" RES)" \
  " RAM $(log_tag_count "$log" RAM)  CPU $(log_tag_count "$log" CPU) lines"

echo "# /proc/stat missing at start"
rm "$HOST_PROC/stat"
log2="$E2E_TMP/hostile2.log"
dir=$(new_instance nostat "$(settings "$log2")")
start_program "$dir"
check "without /proc/stat: an error box comes up" wait_for 10 has_box "$APP_PID"
check "without /proc/stat: three tray icons" wait_for 5 has_icon_count "$APP_PID" 3
most=$(max_boxes "$APP_PID" 2)
check "without /proc/stat: one box at a time (most seen: $most)" test "$most" -eq 1
fresh_stat >"$HOST_PROC/stat"
close_boxes "$APP_PID"
check "with /proc/stat back: the processor icon comes" wait_for 5 has_icon_count "$APP_PID" 4
check "with /proc/stat back: no box" no_box "$APP_PID"
kill -TERM "$APP_PID"
check "SIGTERM ends it" wait_for 5 process_gone "$APP_PID"
wait "$APP_PID" 2>/dev/null

echo "# meminfo missing at start"
mv "$HOST_PROC/meminfo" "$HOST_PROC/meminfo.away"
dir=$(new_instance nomem "$(settings "$E2E_TMP/hostile3.log")")
start_program "$dir"
check "without meminfo: an error box comes up" wait_for 10 has_box "$APP_PID"
check "without meminfo: no tray icon" has_icon_count "$APP_PID" 0
close_boxes "$APP_PID"
check "without meminfo: after OK the program ends" wait_for 5 process_gone "$APP_PID"
status=0; wait "$APP_PID" || status=$?
check "without meminfo: exit code 1" test "$status" -eq 1
finish_as hostile
