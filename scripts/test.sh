#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit tests, the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# end-to-end checks in a real X server, a short soak and hostile-environment
# run of the program, and a bounded run of every fuzz target.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/install-deps.sh

scripts/build.sh build
(cd build && ctest --output-on-failure -j2)

scripts/build.sh build-asan -DLUMITRAX_SANITIZE=ON -DLUMITRAX_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j2)

tests/e2e/run.sh build/lumitrax
tests/soak/soak.sh build/lumitrax 60
tests/soak/hostile.sh build/lumitrax
tests/e2e/sni-xfce.sh build/lumitrax & sni_xfce=$!  # own display and bus: beside the sway check
tests/e2e/sni-sway.sh build/lumitrax
wait "$sni_xfce"
scripts/fuzz.sh "${LUMITRAX_FUZZ_SECONDS:-30}"
