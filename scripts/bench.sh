#!/usr/bin/env bash
# Builds the bench preset (a release build whose application address is a
# local stand-in) and runs every benchmark: whole-process start-up and memory
# beside the engine's floor, Chromium and MiniBrowser, sizes, and the
# in-process figures. Prints one markdown table and writes it to
# build/bench/results.md. Installs the Debian packages it needs first, and
# builds the stripped Windows program (windows-release) for its size where
# the cross compiler is installed.
#
#   scripts/bench.sh            5 interleaved runs after a warm-up
#   scripts/bench.sh --runs 9   more runs
#   scripts/bench.sh --short    one run of each, no warm-up, network at 150 ms only (CI)
#   scripts/bench.sh --rtt 50   the network figures at other round trips (ms)
#   scripts/bench.sh --require-windows   the Windows size not measured is a failure
#
# Exits non-zero only when something could not be measured.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/deps.sh" bench
cmake --preset bench >/dev/null
cmake --build --preset bench
# The Windows program as shipped (the windows-release preset), whose size is a
# row of the table, where the cross compiler is installed (scripts/deps.sh
# windows); scripts/test.sh has built it already.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  { bash "$root/scripts/fetch-brotli-source.sh" && cmake --preset windows-release >/dev/null &&
      cmake --build --preset windows-release --target ourdin; } ||
    echo "The windows-release program could not be built: its size is not measured" >&2
fi
exec /usr/bin/python3 "$root/bench/run.py" --paths "$root/build/bench/bench/bench_paths.json" \
  --out "$root/build/bench/results.md" --windows-exe "$root/build/windows-release/shell/ourdin.exe" "$@"
