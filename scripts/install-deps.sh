#!/usr/bin/env bash
# Installs the Debian packages Lumitrax needs to build, run and test (as root;
# through sudo when started by another user and something is missing).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth icewm xdotool x11-utils xclip imagemagick fonts-dejavu-core
  clang libclang-rt-14-dev ccache
  fonts-liberation desktop-file-utils appstream lintian man-db dpkg-dev file
  dbus libglib2.0-bin jq gcc xfce4-panel sway grim wtype qt6-wayland libwayland-dev
  gnome-shell gnome-shell-extension-appindicator
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    # Root only for the package manager.
    if command -v sudo >/dev/null; then exec sudo -- "$0" "$@"; fi
    echo "install-deps: missing packages (${missing[*]}); run as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
