#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from a build folder,
# checked by desktop-file-validate, appstreamcli and lintian, installed with
# apt-get, started as /usr/bin/lumitrax by a fresh unprivileged account in a
# real X server with a tray (four icons, settings window, OK saves into that
# account's ~/.config/lumitrax/Quobal.ini), then removed, leaving no file.
# Needs root (it installs a package and makes an account); the package is
# built by the build folder's owner, so that the folder stays theirs. A
# lumitrax installed before is put aside as a package (dpkg-repack) and
# installed again at the end, with its automatic-or-manual mark.
# Usage: tests/package/run.sh [BUILD-FOLDER]   (default: build)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$root" && readlink -f "${1:-build}")

if [ "$(id -u)" -ne 0 ]; then
  echo "package: needs root to install the package and make a test account" >&2
  exit 1
fi

source "$root/tests/e2e/lib.sh"

installed() { dpkg-query -W -f='${Status}' lumitrax 2>/dev/null | grep -q 'install ok installed'; }
not_installed() { ! installed; }
apt_quiet() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@" >>"$E2E_TMP/apt.log" 2>&1; }

TEST_USER=lumitrax-pkg-$$
INSTALLED=0
SET_ASIDE=          # the package of the lumitrax installed before, while it is away
SET_ASIDE_AUTO=0
restore_set_aside() {
  [ -n "$SET_ASIDE" ] || return 0
  apt_quiet install --allow-downgrades "$SET_ASIDE" || return 1
  if ((SET_ASIDE_AUTO)); then apt-mark auto lumitrax >/dev/null; fi
  SET_ASIDE=
}
package_cleanup() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    if is_our_child "${E2E_PIDS[i]}"; then end_program "${E2E_PIDS[i]}"; fi
  done
  if [ "$INSTALLED" -eq 1 ]; then apt_quiet remove lumitrax || true; fi
  restore_set_aside || echo "package: the lumitrax installed before could not be installed again: $SET_ASIDE" >&2
  if id "$TEST_USER" >/dev/null 2>&1; then userdel --remove "$TEST_USER" 2>/dev/null || true; fi
  e2e_cleanup
}
trap package_cleanup EXIT

# --- An installed lumitrax goes aside ------------------------------------------------

if installed; then
  before=$(dpkg-query -W -f='${Version}' lumitrax)
  echo "# lumitrax $before is installed: put aside for the check"
  mkdir "$E2E_TMP/aside"
  (cd "$E2E_TMP/aside" && dpkg-repack lumitrax) >"$E2E_TMP/repack.log" 2>&1
  aside=$(ls "$E2E_TMP"/aside/lumitrax_*.deb 2>/dev/null | head -n1)
  check "package: the installed lumitrax $before is kept as a package" test -n "$aside"
  [ -n "$aside" ] || { cat "$E2E_TMP/repack.log"; finish; exit 1; }
  if apt-mark showauto lumitrax | grep -qx lumitrax; then SET_ASIDE_AUTO=1; fi
  SET_ASIDE=$aside
  apt_quiet remove lumitrax
  check "package: the installed lumitrax is removed for the check" not_installed
fi

# --- The package -------------------------------------------------------------------

echo "# building the package"
owner=$(stat -c %U "$build")
as_owner() {
  if [ "$owner" = root ]; then "$@"; return; fi
  runuser -u "$owner" -- env HOME="$(getent passwd "$owner" | cut -d: -f6)" "$@"
}
install -d -o "$owner" "$E2E_TMP/deb"
as_owner cmake --build "$build" >/dev/null || { echo "package: the build failed"; exit 1; }
(cd "$build" && as_owner cpack -G DEB -B "$E2E_TMP/deb" >"$E2E_TMP/cpack.log" 2>&1) || { cat "$E2E_TMP/cpack.log"; exit 1; }
deb=$(ls "$E2E_TMP"/deb/lumitrax_*_*.deb 2>/dev/null | head -n1)
check "package: CPack made lumitrax_<version>_<arch>.deb" test -f "$deb"
[ -f "$deb" ] || { finish; exit 1; }
chmod -R a+rX "$E2E_TMP/deb"
echo "# $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
check "package: depends on the Qt libraries found by dpkg-shlibdeps ($depends)" grep -q 'libqt6widgets6' <<<"$depends"
check "package: depends on fonts-liberation" grep -q 'fonts-liberation' <<<"$depends"

# lintian leaves a cache file in its temporary folder: ours, removed with the run.
mkdir -p "$E2E_TMP/lintian-tmp"
TMPDIR="$E2E_TMP/lintian-tmp" lintian --fail-on error --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian.log" 2>&1
lintian_rc=$?
sed 's/^/  lintian: /' "$E2E_TMP/lintian.log"
check "package: lintian reports no error" test "$lintian_rc" -eq 0
TMPDIR="$E2E_TMP/lintian-tmp" lintian --display-info --pedantic --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian-all.log" 2>&1
grep 'hardening' "$E2E_TMP/lintian-all.log" | sed 's/^/  lintian: /'
check "package: lintian --display-info --pedantic shows no hardening tag" bash -c '! grep -q hardening "$1"' _ "$E2E_TMP/lintian-all.log"

# --- Installed ---------------------------------------------------------------------

echo "# installing it"
INSTALLED=1
apt_quiet install "$deb"
check "package: apt-get install ./$(basename "$deb") installs it" installed
dpkg -L lumitrax >"$E2E_TMP/files"
hardening-check /usr/bin/lumitrax >"$E2E_TMP/hardening.log" 2>&1
hardening_rc=$?
sed 's/^/  /' "$E2E_TMP/hardening.log"
check "package: hardening-check passes every line for /usr/bin/lumitrax" test "$hardening_rc" -eq 0

app_id=com.example.Lumitrax
check "package: /usr/bin/lumitrax" test -x /usr/bin/lumitrax
check "package: desktop-file-validate accepts the menu entry" \
  desktop-file-validate "/usr/share/applications/$app_id.desktop"
check "package: appstreamcli validate accepts the metadata" \
  appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
icon_sizes_right() {
  local size
  for size in 16 22 24 32 48 64 128 256; do
    identify -format '%w %h\n' "/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png" 2>/dev/null |
      grep -qx "$size $size" || return 1
  done
}
check "package: the icon at 16, 22, 24, 32, 48, 64, 128 and 256 px" icon_sizes_right
check "package: man shows lumitrax(1)" bash -c 'man -w lumitrax >/dev/null && man lumitrax 2>/dev/null | grep -q BESCHREIBUNG'
doc=/usr/share/doc/lumitrax
check "package: the README in $doc" cmp "$doc/README.md" "$root/README.md"
shown_pictures_there() {
  local picture
  for picture in $(grep -o 'docs/[^ )"]*\.png' "$root/README.md" | sort -u); do
    cmp -s "$doc/$picture" "$root/$picture" || { echo "  missing: $doc/$picture"; return 1; }
  done
}
check "package: the screenshots the README shows beside it" shown_pictures_there
check "package: the manual page names $doc/README.md" bash -c 'MANWIDTH=200 man lumitrax 2>/dev/null | grep -q "$1/README.md"' _ "$doc"

# --- Started by an ordinary user -----------------------------------------------------

start_x
useradd --create-home --user-group --shell /usr/sbin/nologin "$TEST_USER"
user_home=$(getent passwd "$TEST_USER" | cut -d: -f6)
runtime="$E2E_TMP/user-runtime"
install -d -m 700 -o "$TEST_USER" -g "$TEST_USER" "$runtime"
setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups \
  env -i HOME="$user_home" USER="$TEST_USER" LOGNAME="$TEST_USER" PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" LC_ALL=C.UTF-8 \
  /usr/bin/lumitrax >"$E2E_TMP/user.stdout.log" 2>"$E2E_TMP/user.stderr.log" &
pid=$!
E2E_PIDS+=("$pid")
owner_is_user() { [ "$(stat -c %U "/proc/$pid")" = "$TEST_USER" ]; }
# setpriv drops to the user an instant after the start
check "package: /usr/bin/lumitrax runs as the test user" wait_for 10 owner_is_user
check "package: its four tray icons appear" wait_for 15 has_icon_count "$pid" 4

icon=$(tray_icons "$pid" | head -n1)
[ -n "$icon" ] && double_click_icon "$icon"
check "package: a double-click opens the settings window" wait_for 15 has_client_window "$pid"
xdotool key alt+r
check "package: unticking RAM-Auslastung leaves three icons" wait_for 10 has_icon_count "$pid" 3
xdotool key Return
check "package: OK closes the window" wait_for 15 no_client_window "$pid"
ini="$user_home/.config/lumitrax/Quobal.ini"
saved() { grep -Eq '^IconRAM=0'$'\r?$' "$ini" && grep -Eq '^IconCPU=1'$'\r?$' "$ini"; }
check "package: OK saved the settings in ~/.config/lumitrax/Quobal.ini" saved
check "package: that file belongs to the user" test "$(stat -c %U "$ini" 2>/dev/null)" = "$TEST_USER"
check "package: nothing was written beside /usr/bin/lumitrax" test ! -e /usr/bin/Quobal.ini
end_program "$pid"
check "package: no error on standard error" test ! -s "$E2E_TMP/user.stderr.log"

# --- Removed -----------------------------------------------------------------------

echo "# removing it"
apt_quiet remove lumitrax
check "package: apt-get remove lumitrax removes it" not_installed
installed || INSTALLED=0
# A folder may stay when another package owns it or it holds others' files.
left_behind() {
  local path
  while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && ! [ -L "$path" ]; then
      if dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; then continue; fi
    fi
    echo "$path"
  done <"$E2E_TMP/files"
}
left=$(left_behind)
[ -z "$left" ] || sed 's/^/  left: /' <<<"$left"
check "package: no installed file is left ($(wc -l <"$E2E_TMP/files") paths checked)" test -z "$left"
check "package: the user's own settings stay" test -f "$ini"

if [ -n "$SET_ASIDE" ]; then
  echo "# installing the lumitrax set aside again"
  restore_set_aside
  check "package: lumitrax $before is installed again as before" \
    test "$(dpkg-query -W -f='${Status} ${Version}' lumitrax 2>/dev/null)" = "install ok installed $before"
fi

finish
