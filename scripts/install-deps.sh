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
# One query for all: a start with nothing missing waits a tenth of a second
# for it, not one for each package.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" {printf "%s ", $1}')"
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
done
# The language check starts the program in an English and a German locale.
locales=()
if [ "${1-}" = --tests ]; then
  for l in en_US de_DE; do
    locale -a 2>/dev/null | grep -qx "$l.utf8" || locales+=("$l.UTF-8")
  done
fi
if ((${#locales[@]})) && ((${#missing[@]} == 0)) && [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: generating the locales ${locales[*]} through sudo, which may ask for your password" >&2
  exec sudo -- "$0" "$@"
fi
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    # Root only for the package manager; said before sudo asks for a password.
    if command -v sudo >/dev/null; then
      echo "install-deps: ${#missing[@]} Debian packages are missing (${missing[*]});" \
        "installing them with apt-get through sudo, which may ask for your password" >&2
      exec sudo -- "$0" "$@"
    fi
    echo "install-deps: missing packages (${missing[*]}); run as root" >&2
    exit 1
  fi
  echo "install-deps: installing ${#missing[@]} missing Debian packages with apt-get" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
if ((${#locales[@]})); then
  for l in "${locales[@]}"; do
    sed -i "s/^# *\($l UTF-8\)\$/\1/" /etc/locale.gen
    grep -qx "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" >>/etc/locale.gen
  done
  locale-gen
fi
