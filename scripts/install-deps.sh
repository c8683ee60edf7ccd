#!/usr/bin/env bash
# Installs the Debian packages Lumitrax needs (scripts/packages.sh) as root,
# through sudo when started by another user and something is missing.
#   scripts/install-deps.sh          what building and running need
#   scripts/install-deps.sh --tests  that and what the tests add
set -euo pipefail
source "$(dirname "$0")/packages.sh"
packages=("${run_packages[@]}")
case "${1-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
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
