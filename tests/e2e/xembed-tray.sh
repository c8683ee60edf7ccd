#!/usr/bin/env bash
# The XEmbed tray icon's tests on a bare X server (no window manager, no
# tray): docking in a stand-in tray (the test's own selection owner), again
# after that tray restarts, leaving it when hidden, the visual the tray asks
# for, the picture for each slot size over the tray's background, and clicks.
# Usage: tests/e2e/xembed-tray.sh path/to/build
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(readlink -f "${1:?usage: xembed-tray.sh path/to/build}")
TEST=$BUILD/tests/test_tray
source "$here/lib.sh"
trap 'exit 143' TERM INT  # the cleanup runs on the way out
command -v Xvfb >/dev/null || { echo "xembed-tray: missing Xvfb (scripts/install-deps.sh)"; exit 1; }
[ -x "$TEST" ] || { echo "xembed-tray: $TEST not built (-DLUMITRAX_TESTS=ON)"; exit 1; }

check "xembed: docks in a stand-in tray, follows its restarts and slot sizes, takes clicks" \
  bare_x_tests "$TEST" '*XEmbedTray*' 300 ||
  sed 's/^/#    /' "$E2E_TMP/bare/test.log"
# Qt's warnings about the icon's windows (a window shown twice, an X error).
qt_quiet() {
  local warnings
  warnings=$(grep 'qt\.qpa\|QXcbConnection' "$E2E_TMP/bare/test.log")
  [ -z "$warnings" ] || { sed 's/^/#    /' <<<"$warnings"; return 1; }
}
check "xembed: Qt gave no warning meanwhile" qt_quiet
finish
