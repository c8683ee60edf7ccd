#!/usr/bin/env bash
# End-to-end checks in LXDE: lxpanel 0.10 with its default profile and
# openbox, under Xvfb with a private session bus. lxpanel's tray hosts
# classic (XEmbed) icons only, and LXDE has no StatusNotifierWatcher, so the
# program shows XEmbed icons: four of them, a double click opens the settings
# window, no empty menu while it is open, "Beenden" from the program's menu
# ends it with exit code 0; a program started before the panel ends up in it.
# With PANEL=tint2 the same on tint2 17 (its default configuration).
# Usage: tests/e2e/sni-lxde.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-lxde.sh path/to/lumitrax}")
source "$here/hosts/flow.sh"
SNI=0
PANEL=${PANEL:-lxpanel}

if [ "$PANEL" = tint2 ]; then
  hosts_session xembed-tint2 openbox tint2
  start_wm openbox
  cp /etc/xdg/tint2/tint2rc "$RUN/tint2rc"
  PANEL_COMMAND=(tint2 -c "$RUN/tint2rc")
else
  hosts_session sni-lxde openbox lxpanel
  start_wm openbox
  PANEL_COMMAND=(lxpanel --profile default)
fi

check_first_start
check_late_start
sni_finish
