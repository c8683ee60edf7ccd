# A log on a disk that stays full: the error is shown once, all four icons
# appear and keep going, and SIGTERM still ends the program cleanly.
dir=$(new_instance full-log $'[System]\r\nShowSomeNiceMessages=0\r\nRefreshInterval=100\r\nLogging=1\r\nLogFile=/dev/full\r\n')
start_program "$dir"
pid=$APP_PID
check "full log: four tray icons" wait_for 10 has_icon_count "$pid" 4
check "full log: the error box is shown" wait_for 5 has_client_windows "$pid" 1
sleep 2
check "full log: one box only, after 20 more refreshes" has_client_windows "$pid" 1
check "full log: still four tray icons" has_icon_count "$pid" 4
sigterm_ends "$pid" "full log"
