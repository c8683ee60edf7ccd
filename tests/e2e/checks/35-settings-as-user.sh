# The settings save as an ordinary user ("nobody"), whose program folder is
# root's, so the settings live in the user's configuration folder: a
# Quobal.ini there that the user may not write ends in "Schreibfehler", and
# the window still closes and "Beenden" still ends; a file the user may write
# in a folder that takes no new file is saved in place.

if [ "$(id -u)" -ne 0 ]; then
  echo "# skipped: the checks as another user need root"
else

# start_as_nobody PROGRAM-DIR CONFIG-DIR: sets APP_PID.
start_as_nobody() {
  local runtime="$2.runtime"
  install -d -m 700 -o nobody -g nogroup "$runtime" "$2.home"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$2.home" XDG_CONFIG_HOME="$2" XDG_RUNTIME_DIR="$runtime" \
    "$1/lumitrax" >"$2.stdout.log" 2>"$2.stderr.log" &
  APP_PID=$!
  E2E_PIDS+=("$APP_PID")
}
write_error_box() { xdotool search --all --onlyvisible --pid "$1" --name '^Schreibfehler$' 2>/dev/null | head -n1; }
has_write_error_box() { [ -n "$(write_error_box "$1")" ]; }
no_write_error_box() { [ -z "$(write_error_box "$1")" ]; }
# answer_write_error_box PID: Return on the box, made active first.
answer_write_error_box() {
  local box; box=$(write_error_box "$1")
  [ -n "$box" ] || return 1
  xdotool windowactivate "$box" 2>/dev/null
  sleep 0.2
  xdotool key Return
}
open_settings() {
  local icon; icon=$(tray_icons "$1" | head -n1)
  [ -n "$icon" ] && double_click_icon "$icon"
  wait_for 5 has_client_window "$1"
}

# A Quobal.ini of root's (mode 644) in a folder of root's.
dir=$(new_instance "as-user-refused")
config="$E2E_TMP/as-user-refused-config"
mkdir -p "$config/lumitrax"
printf '[System]\r\nShowSomeNiceMessages=1\r\n' >"$config/lumitrax/Quobal.ini"
before=$(sha256sum <"$config/lumitrax/Quobal.ini")
start_as_nobody "$dir" "$config"
pid=$APP_PID
check "as user: four tray icons" wait_for 10 has_icon_count "$pid" 4
check "as user: a double-click opens the settings window" open_settings "$pid"
xdotool key Return
check "as user: OK on root's Quobal.ini shows \"Schreibfehler\"" wait_for 5 has_write_error_box "$pid"
answer_write_error_box "$pid"
check "as user: the box closes with Return" wait_for 5 no_write_error_box "$pid"
check "as user: the settings window closes after the write error" wait_for 5 no_client_window "$pid"
check "as user: root's Quobal.ini is unchanged" test "$before" = "$(sha256sum <"$config/lumitrax/Quobal.ini")"
check "as user: the settings window opens again" open_settings "$pid"
xdotool key alt+b
check "as user: Beenden shows \"Schreibfehler\"" wait_for 5 has_write_error_box "$pid"
answer_write_error_box "$pid"
check "as user: Beenden still ends the program" wait_for 5 process_gone "$pid"
check "as user: nothing is written beside the program" test ! -e "$dir/Quobal.ini"
end_program "$pid"

# The user's own Quobal.ini in a folder of root's that takes no new file.
dir=$(new_instance "as-user-in-place")
config="$E2E_TMP/as-user-in-place-config"
mkdir -p "$config/lumitrax"
printf '[System]\r\nShowSomeNiceMessages=1\r\n' >"$config/lumitrax/Quobal.ini"
chown nobody:nogroup "$config/lumitrax/Quobal.ini"
inode=$(stat -c %i "$config/lumitrax/Quobal.ini")
start_as_nobody "$dir" "$config"
pid=$APP_PID
wait_for 10 has_icon_count "$pid" 4
open_settings "$pid"
xdotool key alt+r
wait_for 2 has_icon_count "$pid" 3
xdotool key Return
check "as user: OK on the user's own file in root's folder closes the window" wait_for 5 no_client_window "$pid"
check "as user: ... without a box" no_write_error_box "$pid"
saved_in_place() {
  grep -Eq '^IconRAM=0'$'\r?$' "$config/lumitrax/Quobal.ini" &&
    [ "$(stat -c %i "$config/lumitrax/Quobal.ini")" = "$inode" ] &&
    [ "$(ls -A "$config/lumitrax")" = "Quobal.ini" ]
}
check "as user: ... and saves the file in place" saved_in_place
end_program "$pid"

fi
