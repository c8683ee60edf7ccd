#!/usr/bin/env bash
# D-Bus signals of the tray items over one minute while the figures stay the
# same: Lumitrax on a real StatusNotifierItem host (the XFCE panel under Xvfb,
# private session bus) reads a frozen procfs ($HOST_PROC, a copy of the files
# it reads taken once), so no picture and no text changes after the first
# tick. Every NewIcon or NewToolTip would make the panel fetch all of the
# item's properties again, pictures included, for nothing.
#
# Usage: bench/sni-signals.sh path/to/lumitrax   (SIGNAL_WINDOW=seconds, default 60)
# Prints the count of each signal; exits 1 when an unchanged picture or text
# was signalled, 2 when something needed is missing.
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: sni-signals.sh path/to/lumitrax}")
WINDOW=${SIGNAL_WINDOW:-60}
source "$here/../tests/e2e/sni/lib.sh"
for tool in Xvfb xfce4-panel dbus-daemon dbus-monitor busctl; do
  command -v "$tool" >/dev/null || { echo "sni-signals: missing tool $tool (scripts/install-deps.sh)"; exit 2; }
done

RUN=$(mktemp -d /tmp/lumitrax-sni-bench.XXXXXX)
chmod 700 "$RUN"
trap 'sni_cleanup; rm -rf "$RUN"' EXIT
mkdir -p "$RUN/app" "$RUN/proc/sys/fs" "$RUN/proc/sys/kernel"
for f in meminfo stat loadavg sys/fs/file-nr sys/kernel/threads-max sys/kernel/pid_max; do cat "/proc/$f" >"$RUN/proc/$f"; done
cp "$PROGRAM" "$RUN/app/lumitrax"
printf '%s' "$ALL_ON" >"$RUN/app/Quobal.ini"

start_x_and_bus "$RUN" || exit 2
xfce_panel_config "$RUN"
xfce4-panel --disable-wm-check >"$RUN/panel.log" 2>&1 &
PANEL_PID=$!
SNI_PIDS+=("$PANEL_PID")
wait_for 10 host_up || { echo "the panel did not host StatusNotifierItems"; exit 2; }
p=$(bus_pid org.xfce.Xfconf); [ -n "$p" ] && SNI_PIDS+=("$p")
for p in $(pgrep -P "$PANEL_PID"); do SNI_PIDS+=("$p"); done

HOST_PROC="$RUN/proc" "$RUN/app/lumitrax" >"$RUN/app.log" 2>&1 &
SNI_PIDS+=($!)
wait_for 10 has_items 4 || { echo "the items did not register"; exit 2; }
sleep 3  # the first ticks give every item its picture and text
dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" "type='signal',interface='org.kde.StatusNotifierItem'" \
  "type='signal',interface='com.canonical.dbusmenu'" >"$RUN/signals.log" 2>&1 &
SNI_PIDS+=($!)
sleep "$WINDOW"

count() { grep -c "member=$1\$\|member=$1 " "$RUN/signals.log"; }
fails=0
for signal in NewIcon NewToolTip NewTitle NewStatus LayoutUpdated ItemsPropertiesUpdated; do
  n=$(count "$signal")
  printf '%-24s %4d in %d s\n' "$signal" "$n" "$WINDOW"
  case $signal in NewIcon | NewToolTip) ((n == 0)) || fails=1 ;; esac
done
((fails)) && echo "sni-signals: an unchanged picture or text was signalled"
exit $fails
