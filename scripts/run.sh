#!/usr/bin/env bash
# Installs what is needed, builds and starts Lumitrax.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" build -DLUMITRAX_TESTS=OFF -DLUMITRAX_BENCH=OFF
exec "$here/build/lumitrax"
