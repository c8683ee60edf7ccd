# The measurement log: its header, a line per indicator and tick, the close
# at the end, and a second start that must leave the log alone.

# log_ini LOGFILE ICONS(CPU RAM Swap Res as 0/1) SHOWFREE CONVERT
log_ini() {
  local icons
  read -ra icons <<<"$2"
  printf '[Icons]\r\nIconCPU=%s\r\nIconRAM=%s\r\nIconSwap=%s\r\nIconRes=%s\r\n' "${icons[@]}"
  printf '[System]\r\nShowSomeNiceMessages=0\r\nRefreshInterval=100\r\nShowFree=%s\r\nConvertValues=%s\r\n' "$3" "$4"
  printf 'Logging=1\r\nLogFile=%s\r\n' "$1"
}

LOG_HEADER=$'Lumitrax Logdatei\r\n==========================\r\nSWP Auslagerungsdatei\r\nRES Systemresourcen\r\nRAM Hauptspeicher\r\nCPU Prozessor\r\n\r\nFRE frei\r\nUSE belegt/ausgelastet\r\n\r\n'
CPU_COUNT=$(grep -c '^cpu[0-9]' "${HOST_PROC:-/proc}/stat")

has_header() { cmp -s -n ${#LOG_HEADER} <(printf '%s' "$LOG_HEADER") "$1"; }
body_lines() { tail -n +11 "$1" | wc -l; }
has_body_lines() { [ -f "$1" ] && [ "$(body_lines "$1")" -ge "$2" ]; }
every_line_ends_crlf() { [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] && ! grep -qv $'\r$' "$1"; }

# log_body_ok FILE MODE(USE|FRE) CONVERT TAGS...: every line after the header
# has the form of its indicator, the indicators come in TAGS order on every
# tick, and the log holds whole ticks only.
log_body_ok() {
  local file=$1 mode=$2 convert=$3; shift 3
  local tags=("$@")
  local t='[0-9]{2}:[0-9]{2}:[0-9]{2}' pct='(100|[1-9]?[0-9]) %' size='[0-9]{1,3}([.,][0-9]{3})* KB'
  [ "$convert" = 1 ] && size='[0-9]{1,3}([.,][0-9]{3})*([.,][0-9])? (KB|MB|GB)'
  local -A form=(
    [SWP]="^$t SWP $mode $pct \\($size / $size\\)\$"
    [RES]="^$t RES $mode $pct \\(GDI: $pct User: $pct\\)\$"
    [RAM]="^$t RAM $mode $pct \\($size / $size\\)\$"
  )
  local cpu="^$t CPU $mode " i
  for ((i = 1; i <= CPU_COUNT; i++)); do cpu+="CPU $i: (100|[1-9]?[0-9])% "; done
  form[CPU]="$cpu\$"
  local n=0 line tag
  while IFS= read -r line; do
    line=${line%$'\r'}
    tag=${tags[n % ${#tags[@]}]}
    [[ $line =~ ${form[$tag]} ]] || { echo "  bad $tag line: '$line'"; return 1; }
    n=$((n + 1))
  done < <(tail -n +11 "$file")
  [ $((n % ${#tags[@]})) -eq 0 ] && [ "$n" -ge $((2 * ${#tags[@]})) ]
}

# Used amounts, all four indicators, sizes in KB.
dir=$(new_instance log)
log="$dir/measure.log"
log_ini "$log" "1 1 1 1" 0 0 >"$dir/Quobal.ini"
start_program "$dir"
first=$APP_PID
check "logging: four tray icons, the processor's among them" wait_for 10 has_icon_count "$first" 4
check "logging: the log fills tick by tick" wait_for 10 has_body_lines "$log" 12

# A second start while the first one logs.
cp "$log" "$E2E_TMP/log-before-second.txt"
start_program "$dir" second
second=$APP_PID
check "a second start while logging ends within 2 s without a tray icon" gone_without_icon "$second" 2
end_program "$second"
check "the second start leaves the first one's log intact" \
  cmp -s -n "$(stat -c %s "$E2E_TMP/log-before-second.txt")" "$E2E_TMP/log-before-second.txt" "$log"
before_size=$(stat -c %s "$log")
log_grows() { [ "$(stat -c %s "$log")" -gt "$before_size" ]; }
check "the first one goes on logging" wait_for 5 log_grows
check "the first one still has its four tray icons" has_icon_count "$first" 4

check "the tray menu's Beenden ends the logging program" end_through_tray_menu "$first"
end_program "$first"
check "the log starts with the ten header lines" has_header "$log"
check "every log line ends with CR LF" every_line_ends_crlf "$log"
check "used mode: a well-formed line per indicator and tick, ending with a whole tick" \
  log_body_ok "$log" USE 0 SWP RES RAM CPU

# Free amounts with sizes converted.
dir=$(new_instance log-free)
log="$dir/measure.log"
log_ini "$log" "1 1 1 1" 1 1 >"$dir/Quobal.ini"
start_program "$dir"
wait_for 10 has_body_lines "$log" 12
check "free mode: the tray menu's Beenden ends it" end_through_tray_menu "$APP_PID"
end_program "$APP_PID"
free_log_ok() { has_header "$log" && log_body_ok "$log" FRE 1 SWP RES RAM CPU; }
check "free mode: the header, then well-formed lines with converted sizes" free_log_ok

# The processor indicator alone: its icon is the only one, its line the only line.
dir=$(new_instance log-cpu)
log="$dir/measure.log"
log_ini "$log" "1 0 0 0" 0 0 >"$dir/Quobal.ini"
start_program "$dir"
check "the processor indicator alone shows one tray icon" wait_for 10 has_icon_count "$APP_PID" 1
wait_for 10 has_body_lines "$log" 3
end_through_tray_menu "$APP_PID"
end_program "$APP_PID"
check "the processor indicator alone writes one processor line per tick" log_body_ok "$log" USE 0 CPU
