#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit tests, the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# end-to-end checks in a real X server, the Debian package, a short soak and
# hostile-environment run of the program, the program on StatusNotifierItem
# hosts (xfce4-panel, sway and GNOME Shell on Wayland), and a bounded run of every fuzz target.
#
# Two lanes run side by side: one compiles and runs the sanitizer build and the
# fuzz targets (processor-bound), the other runs the plain unit tests and the
# checks in real X servers (mostly waiting). Each phase prints a heading and its
# time; a summary ends the run. Any failed phase, a step that runs no test, or a
# file a test left in /tmp fails the command.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
source scripts/phases.sh

PHASE_LOG_DIR=$here/build-logs
rm -rf "$PHASE_LOG_DIR"
phase_begin_summary

phase "install packages" scripts/install-deps.sh

# Only the X servers' shared socket folders may appear in /tmp during the run.
tmp_entries() { find /tmp -mindepth 1 -maxdepth 1 ! -name '.X11-unix' ! -name '.ICE-unix' ! -name '.XIM-unix' ! -name '.font-unix' | sort; }
tmp_before=$(tmp_entries)

phase "build" scripts/build.sh build -DLUMITRAX_TESTS=ON -DLUMITRAX_BENCH=ON -DLUMITRAX_SANITIZE=OFF || { phase_summary; exit 1; }
phase "include rules" scripts/check-includes.sh || { phase_summary; exit 1; }

sanitizer_lane() {
  phase "build with sanitizers" scripts/build.sh build-asan -DLUMITRAX_TESTS=ON -DLUMITRAX_BENCH=OFF -DLUMITRAX_SANITIZE=ON &&
    phase "unit tests with sanitizers" bash -c 'cd build-asan && ctest --output-on-failure --no-tests=error -j2'
  phase "fuzz targets" scripts/fuzz.sh "${LUMITRAX_FUZZ_SECONDS:-30}"
}
sanitizer_lane >"$PHASE_LOG_DIR/sanitizer-lane.log" 2>&1 &
lane_pid=$!
echo "(the sanitizer build, its unit tests and the fuzz targets run beside the following phases; their output follows at the end)"

status=0
phase "unit tests" bash -c 'cd build && ctest --output-on-failure --no-tests=error -j2' || status=1
phase "end-to-end checks (icewm)" tests/e2e/run.sh build/lumitrax || status=1
phase "package" tests/package/run.sh build || status=1
phase "soak" tests/soak/soak.sh build/lumitrax 60 || status=1
phase "hostile environment" tests/soak/hostile.sh build/lumitrax || status=1
phase "StatusNotifierItem: xfce4-panel" tests/e2e/sni-xfce.sh build/lumitrax || status=1
phase "StatusNotifierItem: sway, Wayland" tests/e2e/sni-sway.sh build/lumitrax || status=1
phase "StatusNotifierItem: GNOME Shell" tests/e2e/sni-gnome.sh build/lumitrax || status=1

wait "$lane_pid" || status=1
printf '\n==== output of the sanitizer lane ====\n'
cat "$PHASE_LOG_DIR/sanitizer-lane.log"

left=$(comm -13 <(printf '%s\n' "$tmp_before") <(tmp_entries))
phase "nothing left in /tmp" bash -c '[ -z "$1" ] || { echo "left behind by the tests:"; printf "%s\n" "$1"; exit 1; }' _ "$left" || status=1

phase_summary || status=1
exit "$status"
