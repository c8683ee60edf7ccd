# The end signals while a start-up error box is open: the box goes and the
# program ends cleanly, as through the end command.

# box_then_sigterm DIR WHAT EXIT: waits for the program's error box, sends
# SIGTERM and expects an end within 5 s with exit code EXIT (not the signal's).
box_then_sigterm() {
  check "$2: the start-up error box is shown" wait_for 10 has_client_windows "$APP_PID" 1
  sigterm_ends "$APP_PID" "$2, box open" "$3"
}

# The log cannot be opened: its error box comes while the main form is made.
dir=$(new_instance start-box-log $'[System]\r\nShowSomeNiceMessages=0\r\nLogging=1\r\nLogFile='"$E2E_TMP"$'/no-such-folder/q.log\r\n')
start_program "$dir"
box_then_sigterm "$dir" "log in a missing folder" 0

# A procfs without meminfo: the main form cannot be made, the entry shows why;
# the start failed, also when a signal ends the box.
dir=$(new_instance start-box-proc $'[System]\r\nShowSomeNiceMessages=0\r\n')
mkdir -p "$dir/proc"
HOST_PROC="$dir/proc" start_program "$dir"
box_then_sigterm "$dir" "broken \$HOST_PROC" 1
