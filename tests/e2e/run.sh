#!/usr/bin/env bash
# End-to-end checks of Lumitrax in a real X server with a system tray: what a
# person sees and does. Usage: tests/e2e/run.sh path/to/lumitrax
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(readlink -f "${1:?usage: run.sh path/to/lumitrax}")
source "$here/lib.sh"

start_x
for check in "$here"/checks/*.sh; do
  echo "# $(basename "$check")"
  source "$check"
done
finish
