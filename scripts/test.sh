#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build's unit, launcher-page
# and end-to-end tests; an optimised build's unit tests, hardening check,
# Debian package check and apt repository test; the program and unit tests built with clang; each
# fuzz target for a short while (the `fuzz` preset, OURDIN_FUZZ_SECONDS each,
# 20 by default; scripts/fuzz.sh fuzzes longer); the Windows build's tests
# under Wine; then the benchmarks once each in their short mode, so that they
# cannot rot (that fails only when something cannot be measured, never on a
# figure).
# Installs the Debian packages it needs first. Exits non-zero on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/deps.sh" test || exit 1

status=0
cmake --preset test && cmake --build --preset test || exit 1
ctest --preset test --output-on-failure || status=1

echo "== optimised build: unit tests, hardening, Debian package"
{ cmake --preset optimised && cmake --build --preset optimised && ctest --preset optimised; } || status=1

echo "== clang build"
{ cmake --preset clang && cmake --build --preset clang && ctest --preset clang; } || status=1

echo "== fuzz targets, ${OURDIN_FUZZ_SECONDS:-20} s each"
if cmake --preset fuzz -DOURDIN_FUZZ_SECONDS="${OURDIN_FUZZ_SECONDS:-20}" >/dev/null && cmake --build --preset fuzz; then
  ctest --preset fuzz --output-on-failure || status=1
else
  status=1
fi

if [[ -x "$root/scripts/test-windows.sh" ]]; then
  "$root/scripts/test-windows.sh" || status=1
fi

echo "== benchmarks, short mode"
"$root/scripts/bench.sh" --short || status=1
# The start-up timeline (a profiling aid), once, so that it cannot rot.
/usr/bin/python3 "$root/bench/timeline.py" --paths "$root/build/bench/bench/bench_paths.json" --runs 1 || status=1
exit $status
