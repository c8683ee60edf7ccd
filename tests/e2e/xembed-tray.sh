#!/usr/bin/env bash
# The XEmbed tray icon's tests on a bare X server (no window manager, no
# tray): docking in a stand-in tray (the test's own selection owner), again
# after that tray restarts, leaving it when hidden, the visual the tray asks
# for, the picture for each slot size over the tray's background, and clicks.
# Usage: tests/e2e/xembed-tray.sh path/to/build
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(readlink -f "${1:?usage: xembed-tray.sh path/to/build}")
TEST=$BUILD/tests/test_framework
source "$here/lib.sh"
trap 'exit 143' TERM INT  # the cleanup runs on the way out
command -v Xvfb >/dev/null || { echo "xembed-tray: missing Xvfb (scripts/install-deps.sh)"; exit 1; }
[ -x "$TEST" ] || { echo "xembed-tray: $TEST not built (-DLUMITRAX_TESTS=ON)"; exit 1; }

mkdir -p "$E2E_TMP/bare"
chmod 700 "$E2E_TMP/bare"
start_xvfb "$E2E_TMP/bare"
started=$?
E2E_PIDS+=("$XVFB_PID")
((started == 0)) || exit 1
dock_tests() {
  XDG_RUNTIME_DIR="$E2E_TMP/bare" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 timeout 300 \
    "$TEST" --gtest_filter='*XEmbedTray*' >"$E2E_TMP/bare/test.log" 2>&1 &&
    grep -q '^\[  PASSED  \]' "$E2E_TMP/bare/test.log" && ! grep -q SKIPPED "$E2E_TMP/bare/test.log"
}
check "xembed: docks in a stand-in tray, follows its restarts and slot sizes, takes clicks" dock_tests ||
  sed 's/^/#    /' "$E2E_TMP/bare/test.log"
# Qt's warnings about the icon's windows (a window shown twice, an X error).
qt_quiet() {
  local warnings
  warnings=$(grep 'qt\.qpa\|QXcbConnection' "$E2E_TMP/bare/test.log")
  [ -z "$warnings" ] || { sed 's/^/#    /' <<<"$warnings"; return 1; }
}
check "xembed: Qt gave no warning meanwhile" qt_quiet
finish
