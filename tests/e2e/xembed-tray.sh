#!/usr/bin/env bash
# The XEmbed tray icon's tests on a bare X server: docking in a stand-in tray
# (the test's own selection owner), again after the tray restarts, the
# picture for each slot size over the tray's background, the visual the tray
# asks for, and clicks. Usage: tests/e2e/xembed-tray.sh path/to/build
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(readlink -f "${1:?usage: xembed-tray.sh path/to/build}")
TEST=$BUILD/tests/test_framework
source "$here/common.sh"
command -v Xvfb >/dev/null || { echo "xembed-tray: missing Xvfb (scripts/install-deps.sh)"; exit 1; }
[ -x "$TEST" ] || { echo "xembed-tray: $TEST not built (-DLUMITRAX_TESTS=ON)"; exit 1; }

RUN=$(mktemp -d "$BUILD/xembed-tray.XXXXXX")
chmod 700 "$RUN"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

start_xvfb "$RUN" || exit 1
dock_tests() {
  XDG_RUNTIME_DIR="$RUN" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 timeout 300 \
    "$TEST" --gtest_filter='*XEmbedTray*' >"$RUN/test.log" 2>&1 &&
    grep -q '^\[  PASSED  \]' "$RUN/test.log" && ! grep -q SKIPPED "$RUN/test.log"
}
if dock_tests; then
  pass "xembed: docks in a stand-in tray, follows its restarts and slot sizes, takes clicks ($(grep -o '^\[  PASSED  \] [0-9]* tests\?' "$RUN/test.log" | grep -o '[0-9]*') tests)"
else
  fail "xembed: the tray icon's tests on a bare X server"
  sed 's/^/#    /' "$RUN/test.log"
fi
echo "e2e: $PASSES passed, $FAILURES failed"
((FAILURES == 0 && PASSES > 0))
