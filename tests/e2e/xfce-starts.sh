#!/usr/bin/env bash
# Ten fresh XFCE sessions in a row (Xvfb, a private session bus, icewm,
# xfce4-panel 4.18 with its systray plugin), the program started right after
# the panel each time, as at a login: the panel must show all four icons every
# time, always in the same order (the panel places the items as they register).
# Items that all registered at the same instant made the panel draw only some
# of them, for good.
# Usage: tests/e2e/xfce-starts.sh path/to/lumitrax [STARTS]
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: xfce-starts.sh path/to/lumitrax [STARTS]}")
STARTS=${2:-10}
source "$here/hosts/lib.sh"

hosts_folder xfce-starts icewm xfce4-panel
BASE=$RUN
icons() { gauge_columns 0 30 0 1024; }  # the panel: at the top, 30 px, the systray plugin alone
icons_shown() { [ "$(icons | wc -l)" -eq 4 ]; }

all_four=0 same_order=0 first_order=""
for ((i = 1; i <= STARTS; i++)); do
  RUN=$BASE/start-$i
  mkdir -p "$RUN"
  start_x_and_bus "$RUN" || exit 1
  start_wm icewm
  xfce_panel_config "$RUN"
  xfce4-panel --disable-wm-check >"$RUN/panel.log" 2>&1 &
  SNI_PIDS+=($!)
  wait_for 20 host_up || { fail "start $i: the panel came up"; end_session; continue; }
  start_program lumitrax
  watch_calls
  result="items: $(wait_for 15 has_items 4; item_count)"
  if wait_for 15 icons_shown; then
    all_four=$((all_four + 1))
    xdotool mousemove 512 400
    mapfile -t ICON_X < <(icons)
    order=$(order_by_click 2 SecondaryActivate 15 "${ICON_X[@]}")  # a middle click
    first_order=${first_order:-$order}
    [ "$order" = "$first_order" ] && same_order=$((same_order + 1))
    result+=", four icons, left to right: $order"
  else
    shot "icons-$i"
    result+=", icons: $(icons | wc -l)"
  fi
  note "start $i: $result"
  end_session
done
RUN=$BASE
check_eq "every fresh start shows four icons" "$STARTS of $STARTS" "$all_four of $STARTS"
check_eq "... always in the same order ($first_order)" "$STARTS of $STARTS" "$same_order of $STARTS"
sni_finish
