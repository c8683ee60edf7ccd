#!/usr/bin/env bash
# Installs what is missing, builds Lumitrax in build-run/ and starts it as the
# user at the desktop. Only the package manager runs as root (through sudo
# when a package is missing); started through sudo, the build and the program
# run as the user who called sudo, in that user's session.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

"$here/scripts/install-deps.sh"

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER-}" ] && [ "$SUDO_USER" != root ]; then
  uid=$(id -u "$SUDO_USER")
  runtime=/run/user/$uid
  session=()
  for name in DISPLAY XAUTHORITY WAYLAND_DISPLAY; do
    if [ -n "${!name-}" ]; then session+=("$name=${!name}"); fi
  done
  if [ -d "$runtime" ]; then session+=("XDG_RUNTIME_DIR=$runtime"); fi
  if [ -S "$runtime/bus" ]; then session+=("DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus"); fi
  if [ -z "${XAUTHORITY-}" ] && [ -f "$runtime/gdm/Xauthority" ]; then session+=("XAUTHORITY=$runtime/gdm/Xauthority"); fi
  exec runuser -u "$SUDO_USER" -- env "${session[@]}" "$here/scripts/run.sh"
fi

# A source folder the user may not write (cloned by root) builds in the
# user's cache folder instead.
build=$here/build-run
if ! { [ -w "$build" ] || { [ ! -e "$build" ] && [ -w "$here" ]; }; }; then
  build=${XDG_CACHE_HOME:-$HOME/.cache}/lumitrax/build-run
fi
if [ -f "$build/build.ninja" ]; then
  # Configured before: ninja alone decides what is out of date, and re-runs
  # CMake itself when a CMakeLists.txt changed.
  cmake --build "$build"
else
  "$here/scripts/build.sh" "$build" -DLUMITRAX_TESTS=OFF -DLUMITRAX_BENCH=OFF
fi
echo "run: Lumitrax started; its icons are in the panel's tray (notification area). End it with an icon's menu" \
  "(Beenden / Quit) or Ctrl+C here." >&2
exec "$build/lumitrax"
