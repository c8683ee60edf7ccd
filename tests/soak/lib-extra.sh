# Pieces the soak and hostile-environment runs add to tests/e2e/lib.sh: what a
# running process holds, the measurement log, error boxes and a procfs copy.

# rss_anon_kib PID: anonymous resident memory in KiB (heap, stacks; no files).
rss_anon_kib() { awk '/^RssAnon:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
vm_rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
fd_count() { ls "/proc/$1/fd" 2>/dev/null | wc -l; }
# fd_list PID: "number -> target" of each open descriptor, sorted.
fd_list() {
  local fd
  for fd in /proc/"$1"/fd/*; do echo "${fd##*/} -> $(readlink "$fd" 2>/dev/null)"; done | sort
}
# cpu_ticks PID: user + system time in clock ticks (fields 14 and 15 of stat;
# the command name in field 2 has no blanks here).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# log_tag_count FILE TAG: lines of the measurement log for one indicator
# ("14:05:09 RAM USE ..."); the header's "RAM Hauptspeicher" has no time.
log_tag_count() { awk -v tag="$2" '$1 ~ /^[0-9]+:[0-9]+:[0-9]+$/ && $2 == tag {n++} END {print n + 0}' "$1"; }
# log_ticks FILE: lines of the log with a time stamp.
log_ticks() { awk '$1 ~ /^[0-9]+:[0-9]+:[0-9]+$/ {n++} END {print n + 0}' "$1"; }

# The exception display's boxes are the process's managed windows (the
# program has no other window while its settings and info windows are shut).
box_count() { client_windows "$1" | wc -l; }
has_box() { [ "$(box_count "$1")" -ge 1 ]; }
no_box() { [ "$(box_count "$1")" -eq 0 ]; }
# close_boxes PID: presses OK in each open box.
close_boxes() {
  local w
  for w in $(client_windows "$1"); do
    xdotool windowactivate --sync "$w" key Return 2>/dev/null || true
  done
}
# max_boxes PID SECONDS: the most boxes on screen at once while watching.
max_boxes() {
  local most=0 n i
  for ((i = 0; i < $2 * 10; i++)); do
    n=$(box_count "$1")
    ((n > most)) && most=$n
    sleep 0.1
  done
  echo "$most"
}
# box_title PID: the caption of the open box (the text itself is no X property).
box_title() {
  local w
  for w in $(client_windows "$1"); do xprop -id "$w" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//'; done
}

# The processor lines and boot time of the machine's /proc/stat now: a small
# file, so that one write replaces it before a read can see half of it.
fresh_stat() { grep -E '^(cpu[0-9]+ |btime )' /proc/stat; }

# make_proc_tree DIR: regular-file copies of the procfs files the Linux
# backend reads, so that a test can break and repair them.
make_proc_tree() {
  local dir=$1
  mkdir -p "$dir/sys/fs" "$dir/sys/kernel"
  cp /proc/meminfo "$dir/meminfo.good"
  fresh_stat >"$dir/stat.good"
  cp /proc/loadavg "$dir/loadavg.good"
  cp /proc/sys/fs/file-nr "$dir/sys/fs/file-nr.good"
  cp /proc/sys/kernel/threads-max "$dir/sys/kernel/threads-max.good"
  cp /proc/sys/kernel/pid_max "$dir/sys/kernel/pid_max.good"
  local f
  for f in meminfo stat loadavg sys/fs/file-nr sys/kernel/threads-max sys/kernel/pid_max; do
    cp "$dir/$f.good" "$dir/$f"
  done
}

# put_file FILE CONTENT: replaces the content in place (same inode: the
# program keeps procfs files open and re-reads them) with one write that
# never leaves the file empty on the way, then cuts what is left of a longer
# old content.
put_file() {
  local file=$1 content=$2 size
  size=$(printf '%s' "$content" | wc -c)
  printf '%s' "$content" | dd of="$file" conv=notrunc status=none
  truncate -s "$size" "$file"
}

# finish_as NAME: the closing line of a run.
finish_as() {
  echo "$1: $PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}
