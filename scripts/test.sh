#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit tests, the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# end-to-end checks in a real X server, the Debian package, a short soak and
# hostile-environment run of the program, the program on desktop trays
# (xfce4-panel, sway, waybar, GNOME Shell, LXQt, KDE Plasma on X11 and
# Wayland, MATE, Cinnamon, lxpanel, tint2, GNOME Flashback, Budgie, i3bar), and a
# bounded run of every fuzz target.
#
# Three lanes run side by side after the build: the main lane (unit tests and
# the checks in X servers of their own; its output is shown as it comes), the
# hosts lane (the program on desktop trays, each with its own display and
# bus), and the sanitizer lane (the sanitizer build and the fuzz targets,
# processor-bound, then the program against a hostile session bus). Each
# phase prints a heading and its time, a lane running in the background
# prints each result as it ends and its output at the end, every lane says
# what it does once a minute; a summary ends the run. Any
# failed phase, a step that runs no test, or a file a test left in /tmp
# fails the command.
#
# Started through sudo, only the package manager, the package check and the
# checks that run the program as another account run as root; the builds and
# the other tests run as the user who called sudo, so that every file left in
# the checkout is theirs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
source scripts/phases.sh

as_user() { "$@"; }
give_back() { :; }
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER-}" ] && [ "$SUDO_USER" != root ]; then
  if runuser -u "$SUDO_USER" -- test -w "$here"; then
    user_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
    as_user() { runuser -u "$SUDO_USER" -- env HOME="$user_home" USER="$SUDO_USER" LOGNAME="$SUDO_USER" "$@"; }
    give_back() { chown -R -h "$SUDO_USER": "$@"; }
    # Folders an earlier run as root left behind become the user's.
    for dir in build build-asan build-fuzz build-logs; do
      if [ -e "$dir" ]; then give_back "$dir"; fi
    done
  else
    echo "test: $SUDO_USER may not write $here, so the tests run as root"
  fi
fi

PHASE_LOG_DIR=$here/build-logs
as_user mkdir -p "$PHASE_LOG_DIR"
phase_begin_summary
phase_progress &
progress_pid=$!
# The logs root wrote become the user's too.
trap 'kill "$progress_pid" 2>/dev/null || true; give_back "$PHASE_LOG_DIR"' EXIT

# Only the X servers' shared socket folders may appear in /tmp during the run.
tmp_entries() { find /tmp -mindepth 1 -maxdepth 1 ! -name '.X11-unix' ! -name '.ICE-unix' ! -name '.XIM-unix' ! -name '.font-unix' | sort; }
tmp_before=$(tmp_entries)

setup_lane() {
  phase "install packages" scripts/install-deps.sh --tests &&
    phase "build" as_user scripts/build.sh build -DLUMITRAX_TESTS=ON -DLUMITRAX_BENCH=ON -DLUMITRAX_SANITIZE=OFF &&
    phase "include rules" as_user scripts/check-includes.sh
}

# A phase a line; "|| status=1" lets the lane go on after a failure.
main_lane() {
  local status=0
  phase "unit tests" as_user bash -c 'cd build && ctest --output-on-failure --no-tests=error -j2' || status=1
  # as root: one check starts the program as another account
  phase "end-to-end checks (icewm)" tests/e2e/run.sh build/lumitrax || status=1
  phase "accessibility: AT-SPI and keyboard" as_user tests/e2e/a11y.sh build/lumitrax || status=1
  phase "languages: English and German" as_user tests/e2e/languages.sh build/lumitrax || status=1
  phase "windows centred (X11)" as_user tests/e2e/centred.sh build || status=1
  phase "XEmbed tray icon (X11)" as_user tests/e2e/xembed-tray.sh build || status=1
  phase "package" tests/package/run.sh build || status=1
  phase "soak" as_user tests/soak/soak.sh build/lumitrax 60 || status=1
  phase "hostile environment" as_user tests/soak/hostile.sh build/lumitrax || status=1
  return "$status"
}

# Checks on desktop trays, each with a display and a bus of its own; one
# after another, since several desktops at once starve each other's panels.
hosts_lane() {
  local status=0
  phase "StatusNotifierItem: xfce4-panel" as_user tests/e2e/sni-xfce.sh build/lumitrax || status=1
  phase "StatusNotifierItem: sway, Wayland" as_user tests/e2e/sni-sway.sh build/lumitrax || status=1
  phase "StatusNotifierItem: waybar on sway" as_user tests/e2e/sni-waybar.sh build/lumitrax || status=1
  phase "StatusNotifierItem: GNOME Shell" as_user tests/e2e/sni-gnome.sh build/lumitrax || status=1
  phase "StatusNotifierItem: LXQt" as_user tests/e2e/sni-lxqt.sh build/lumitrax || status=1
  phase "StatusNotifierItem: ten XFCE starts" as_user tests/e2e/xfce-starts.sh build/lumitrax || status=1
  phase "StatusNotifierItem: KDE Plasma, X11" as_user tests/e2e/sni-plasma-x11.sh build/lumitrax || status=1
  phase "StatusNotifierItem: KDE Plasma, Wayland" as_user tests/e2e/sni-plasma-wayland.sh build/lumitrax || status=1
  phase "StatusNotifierItem: MATE" as_user tests/e2e/sni-mate.sh build/lumitrax || status=1
  phase "StatusNotifierItem: Cinnamon" as_user tests/e2e/sni-cinnamon.sh build/lumitrax || status=1
  phase "XEmbed: LXDE (lxpanel)" as_user tests/e2e/sni-lxde.sh build/lumitrax || status=1
  phase "XEmbed: tint2" as_user env PANEL=tint2 tests/e2e/sni-lxde.sh build/lumitrax || status=1
  phase "XEmbed: the icons' order and names on late and restarted trays" as_user tests/e2e/xembed-order.sh build/lumitrax || status=1
  phase "XEmbed: GNOME Flashback (gnome-panel)" as_user tests/e2e/sni-flashback.sh build/lumitrax || status=1
  phase "XEmbed: Budgie (budgie-panel)" as_user tests/e2e/sni-budgie.sh build/lumitrax || status=1
  phase "XEmbed: i3bar beside watchers without a host" as_user tests/e2e/sni-i3.sh build/lumitrax || status=1
  phase "tray sizes: 32 to 64 px, scale 2" as_user tests/e2e/tray-sizes.sh build/lumitrax || status=1
  # an X server and buses of its own, no desktop: last here, since the
  # sanitizer build from nothing makes the other lane the longest
  phase "hostile session bus" as_user tests/e2e/hostile-bus.sh build/lumitrax || status=1
  phase "hostile XEmbed tray and X clients" as_user tests/e2e/hostile-tray.sh build/lumitrax || status=1
  return "$status"
}

sanitizer_lane() {
  local status=0
  { phase "build with sanitizers" as_user scripts/build.sh build-asan -DLUMITRAX_TESTS=ON -DLUMITRAX_BENCH=OFF -DLUMITRAX_SANITIZE=ON &&
    phase "unit tests with sanitizers" as_user bash -c 'cd build-asan && ctest --output-on-failure --no-tests=error -j2' &&
    # the leak check stays off as in ctest: libdbus keeps a buffer to the end
    phase "XEmbed tray icon with sanitizers (X11)" as_user env ASAN_OPTIONS=detect_leaks=0 tests/e2e/xembed-tray.sh build-asan; } || status=1
  phase "fuzz targets" as_user scripts/fuzz.sh "${LUMITRAX_FUZZ_SECONDS:-30}" || status=1
  return "$status"
}

lanes_in_order=(setup main hosts sanitizer end)
lane setup setup_lane followed
lane_follow setup || { phase_summary "${lanes_in_order[@]}" || true; exit 1; }

status=0
lane sanitizer sanitizer_lane
lane hosts hosts_lane
lane main main_lane followed
lane_follow main || status=1
lanes_wait || status=1

PHASE_LANE=end
left=$(comm -13 <(printf '%s\n' "$tmp_before") <(tmp_entries))
phase "nothing left in /tmp" bash -c '[ -z "$1" ] || { echo "left behind by the tests:"; printf "%s\n" "$1"; exit 1; }' _ "$left" || status=1

phase_summary "${lanes_in_order[@]}" || status=1
exit "$status"
