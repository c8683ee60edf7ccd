#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build-fuzz/, runs
# each target's regression inputs once, then fuzzes each target for the given
# number of seconds (default 30) on a copy of its corpus. New inputs and crash
# files go to a temporary folder, never into the repository. Fails when any
# target crashes; a crash's folder is kept and named.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
seconds=${1:-30}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (scripts/install-deps.sh --tests installs clang and libclang-rt-14-dev)" >&2
  exit 1
fi
# Quiet when all goes well; the whole output when configuring or building fails.
build_log=$(mktemp /tmp/lumitrax-fuzz-build-XXXXXX)
if ! { CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja && cmake --build build-fuzz -j"$(nproc)"; } >"$build_log" 2>&1; then
  cat "$build_log" >&2
  rm -f "$build_log"
  echo "fuzz: the targets did not build" >&2
  exit 1
fi
rm -f "$build_log"
mapfile -t targets < <(grep . build-fuzz/targets.txt)

work=$(mktemp -d /tmp/lumitrax-fuzz-run-XXXXXX)
# The settings file target writes real files: in memory where possible.
if [ -w /dev/shm ]; then scratch=$(mktemp -d /dev/shm/lumitrax-fuzz-scratch-XXXXXX); else scratch=$work/scratch; fi
keep=0
cleanup() {
  rm -rf "$scratch"
  if [ "$keep" -eq 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if ((${#targets[@]} == 0)); then echo "fuzz: no target to run" >&2; exit 1; fi
failed=()
for t in "${targets[@]}"; do
  binary=build-fuzz/fuzz_$t
  mkdir -p "$work/$t/corpus" "$work/$t/crashes" "$scratch"

  shopt -s nullglob
  regressions=(tests/fuzz/regressions/$t/*)
  shopt -u nullglob
  if ((${#regressions[@]})) && ! "$binary" "${regressions[@]}" >"$work/$t/regressions.log" 2>&1; then
    echo "fuzz $t: a regression input fails again (log: $work/$t/regressions.log)"
    tail -n 30 "$work/$t/regressions.log" >&2
    failed+=("$t")
    keep=1
    continue
  fi

  cp tests/fuzz/corpus/$t/* "$work/$t/corpus/"
  seeds=$(find "$work/$t/corpus" -type f | wc -l)
  status=0
  "$binary" "$work/$t/corpus" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$work/$t/crashes/" >"$work/$t/fuzz.log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/fuzz.log" | tail -n 1)
  size=$(find "$work/$t/corpus" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    printf 'fuzz %-8s %10s runs in %s s, corpus %d -> %d inputs, %d regression inputs: ok\n' \
      "$t" "${runs:-?}" "$seconds" "$seeds" "$size" "${#regressions[@]}"
  else
    printf 'fuzz %-8s FAILED (exit %d): crash inputs in %s, log %s\n' "$t" "$status" "$work/$t/crashes" "$work/$t/fuzz.log"
    grep -E 'ERROR|property broken|SUMMARY|Test unit written' "$work/$t/fuzz.log" | head -n 20 >&2 || true
    failed+=("$t")
    keep=1
  fi
done

echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if ((${#failed[@]})); then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
