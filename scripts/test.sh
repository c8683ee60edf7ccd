#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit tests, the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the end-to-end tests in a real X server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/install-deps.sh

scripts/build.sh build
(cd build && ctest --output-on-failure -j2)

scripts/build.sh build-asan -DLUMITRAX_SANITIZE=ON -DLUMITRAX_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j2)

if [ -x tests/e2e/run.sh ]; then
  tests/e2e/run.sh build/lumitrax
fi
