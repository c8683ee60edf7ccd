# One instance only, no taskbar button, and the info window with its link menu.

INFO_SIZE="368 373"
WEB_ADDRESS="http://www.example.com/lumitrax/"

dir=$(new_instance appex $'[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n[System]\r\nShowSomeNiceMessages=0\r\n')
start_program "$dir"
first=$APP_PID
wait_for 10 has_icon_count "$first" 4
check "appex: no window at start, so no taskbar button" no_client_window "$first"

start_program "$dir" second
second=$APP_PID
check "appex: a second start ends within 2 s without a tray icon" gone_without_icon "$second" 2
end_program "$second"
check "appex: the first instance keeps its four tray icons" has_icon_count "$first" 4

# The info window from the tray menu: "&Info über ..." is the second item.
open_tray_menu "$first"
xdotool key Down Down Return
check "info: the tray menu's Info opens the info window" wait_for 5 has_client_window "$first"
info=$(client_windows "$first" | head -n1)
read -r _ _ iw ih < <(window_geometry "$info")
check "info: the window is ${INFO_SIZE/ / x }" test "$iw $ih" = "$INFO_SIZE"
no_frame() { [ "$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')" = "0,0,0,0" ]; }
check "info: the window has no frame of the window manager" no_frame "$info"
check "appex: no taskbar button while the info window is open" no_taskbar_button "$first"
shot="$E2E_TMP/info-window.png"
window_shot "$info" "$shot"
# The memo (16, 80; 289 x 225) is light grey 222.
memo_grey() { [ "$(pixel "$shot" 270 84)" = "#DEDEDE" ] && [ "$(pixel "$shot" 17 300)" = "#DEDEDE" ]; }
check "info: the memo's light grey is where it belongs" memo_grey

# The logo (3, 317; 259 x 35) carries the link menu; its second item copies
# the web address.
click_in_window "$info" $((3 + 259 / 2)) $((317 + 35 / 2)) 3
check "info: right-click on the logo opens the link menu" wait_for 5 has_popup "$first"
xdotool key Down Down Return
clipboard_is() { [ "$(timeout 2 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
check "info: Adresse kopieren puts the web address on the clipboard" wait_for 3 clipboard_is "$WEB_ADDRESS"

xdotool key Escape
check "info: Escape closes the info window" wait_for 5 no_client_window "$first"
check "info: closing it gives the tray menu back" open_tray_menu "$first"
xdotool key Escape
wait_for 5 no_popup "$first"

# The info window over the settings window: both without a taskbar button,
# and the tray menu stays withdrawn until the settings window closes.
double_click_icon "$(tray_icons "$first" | head -n1)"
wait_for 5 has_client_window "$first"
check "appex: no taskbar button while the settings window is open" no_taskbar_button "$first"
xdotool key alt+i
check "info: the settings window's Info opens the info window over it" wait_for 5 has_client_windows "$first" 2
check "appex: no taskbar button with both windows open" no_taskbar_button "$first"
xdotool key Escape
check "info: Escape closes only the info window" wait_for 5 has_client_windows "$first" 1
right_click_icon "$(tray_icons "$first" | head -n1)"
sleep 0.5
check "info: the tray menu stays withdrawn while the settings window is open" no_popup "$first"
xdotool key Return
wait_for 5 no_client_window "$first"
check "info: OK in the settings window then gives the tray menu back" open_tray_menu "$first"
xdotool key Escape
wait_for 5 no_popup "$first"

# A killed instance leaves no mark behind that blocks the next start.
kill -KILL "$first"
{ wait "$first"; } 2>/dev/null
start_program "$dir" after-kill
check "appex: a start after the first was killed (SIGKILL) shows its tray icons" wait_for 10 has_icon_count "$APP_PID" 4
check "appex: ... and ends through its tray menu" end_through_tray_menu "$APP_PID"
end_program "$APP_PID"
