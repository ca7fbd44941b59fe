#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build's unit, launcher-page
# and end-to-end tests, the Windows build's tests under Wine, then the
# benchmarks once each in their short mode, so that they cannot rot (that
# fails only when something cannot be measured, never on a figure).
# Installs the Debian packages it needs first. Exits non-zero on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/deps.sh" test || exit 1

status=0
cmake --preset test && cmake --build --preset test || exit 1
ctest --preset test --output-on-failure || status=1

if [[ -x "$root/scripts/test-windows.sh" ]]; then
  "$root/scripts/test-windows.sh" || status=1
fi

echo "== benchmarks, short mode"
"$root/scripts/bench.sh" --short || status=1
exit $status
