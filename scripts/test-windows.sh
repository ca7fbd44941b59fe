#!/usr/bin/env bash
# Builds the Windows program and its tests (the `windows` preset, mingw-w64)
# and runs them under Wine in a throwaway prefix, with an X server of its own;
# then the optimised program, its setup and MSI package (the
# `windows-release` preset) and their tests in the same prefix. Exits non-zero when a build or a test
# fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/deps.sh" windows
bash "$root/scripts/fetch-brotli-source.sh"

scratch="$(mktemp -d /tmp/ourdin-windows-tests.XXXXXX)"
xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# Wine links the prefix's Downloads and other folders to $HOME's: a home of
# its own keeps the tests away from the real one.
export HOME="$scratch/home"
export WINEPREFIX="$scratch/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers at prefix creation.
export WINEDLLOVERRIDES="mscoree,mshtml="
export OURDIN_THROWAWAY_WINEPREFIX=1
mkdir -p "$HOME"

# An X server of its own (on a free display) for the windows and dialogs
# that the tests open.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$scratch/display")"

# A persistent server with its output away from ctest's pipe: otherwise each
# test waits for Wine's background processes that still hold that pipe.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
echo "Creating the Wine prefix"
wineboot --init >/dev/null 2>&1
# The crash dialog would wait for a click that never comes.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

status=0
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows || status=1

echo "== Windows release build and its setup"
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release
ctest --preset windows-release || status=1
exit $status
