#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build's unit, launcher-page
# and end-to-end tests; an optimised build's unit tests, hardening check,
# Debian package check and apt repository test; the program and unit tests built with clang; each
# fuzz target for a short while (the `fuzz` preset, OURDIN_FUZZ_SECONDS each,
# 20 by default; scripts/fuzz.sh fuzzes longer); the Windows build's tests
# under Wine; then the benchmarks once each in their short mode, so that they
# cannot rot (that fails only when something cannot be measured, never on a
# figure).
# Installs the Debian packages it needs first. Prints the wall time of each
# stage at the end. Exits non-zero on any failure.
#
# Tests run two at a time (OURDIN_TEST_JOBS, 2 by default); suites carry ctest
# labels (unit, launcher, e2e, package, fuzz, windows, setup) so that one of
# them can be run alone: `ctest --preset test -L e2e`.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="${OURDIN_TEST_JOBS:-2}"
export CTEST_PARALLEL_LEVEL="$jobs"

status=0
stage_names=()
stage_seconds=()
stage_results=()
# stage NAME COMMAND...: runs the command, records its wall time and result.
stage() {
  local name="$1"
  shift
  echo "== $name"
  local start=$SECONDS result=ok
  "$@" || { result=FAILED; status=1; }
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - start)))
  stage_results+=("$result")
  [[ "$result" == ok ]]
}
print_times() {
  local i total=0
  echo
  echo "== time of each stage"
  printf '%-44s %9s  %s\n' "stage" "wall time" "result"
  for i in "${!stage_names[@]}"; do
    printf '%-44s %6dm%02ds  %s\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60)) \
      "${stage_results[$i]}"
    total=$((total + stage_seconds[i]))
  done
  printf '%-44s %6dm%02ds\n' "total" $((total / 60)) $((total % 60))
}
trap print_times EXIT

stage "packages" "$root/scripts/deps.sh" test || exit 1

stage "test build" eval 'cmake --preset test && cmake --build --preset test' || exit 1
stage "test: unit, launcher, end-to-end" ctest --preset test --output-on-failure -j "$jobs"

stage "optimised build" eval 'cmake --preset optimised && cmake --build --preset optimised' &&
  stage "optimised: unit tests, hardening, Debian package" ctest --preset optimised -j "$jobs"

stage "clang build" eval 'cmake --preset clang && cmake --build --preset clang' &&
  stage "clang: unit tests" ctest --preset clang -j "$jobs"

stage "fuzz build" eval \
  'cmake --preset fuzz -DOURDIN_FUZZ_SECONDS="${OURDIN_FUZZ_SECONDS:-20}" >/dev/null && cmake --build --preset fuzz' &&
  stage "fuzz targets, ${OURDIN_FUZZ_SECONDS:-20} s each" ctest --preset fuzz --output-on-failure -j "$jobs"

if [[ -x "$root/scripts/test-windows.sh" ]]; then
  # It prints the time of its own stages.
  stage "Windows: builds and Wine tests" "$root/scripts/test-windows.sh"
fi

stage "benchmarks, short mode" "$root/scripts/bench.sh" --short --require-windows
# The start-up timeline (a profiling aid), once, so that it cannot rot.
stage "start-up timeline" /usr/bin/python3 "$root/bench/timeline.py" \
  --paths "$root/build/bench/bench/bench_paths.json" --runs 1
exit $status
