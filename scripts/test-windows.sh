#!/usr/bin/env bash
# Builds the Windows program and its tests (the `windows` preset, mingw-w64)
# and runs them under Wine in throwaway prefixes, each with an X server and a
# home of its own; then the optimised program, its setup and MSI package (the
# `windows-release` preset) and their tests in the same prefixes. Prints the
# wall time of each stage. Exits non-zero when a build or a test fails.
#
# Tests run two at a time (OURDIN_TEST_JOBS): ctest hands each Wine test one
# "slot" (a prefix, its wineserver, an X server, a home; see
# tests/windows/wine_slot.sh), so that two tests never share a prefix, a
# registry or a display.
#
#   scripts/test-windows.sh             every Windows test
#   scripts/test-windows.sh -L setup    only some: the arguments go to ctest
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${OURDIN_TEST_JOBS:-2}"

"$root/scripts/deps.sh" windows
bash "$root/scripts/fetch-brotli-source.sh"

scratch="$(mktemp -d /tmp/ourdin-windows-tests.XXXXXX)"
stage_lines=()
# shellcheck source=../tests/windows/wine_slots.sh
source "$root/tests/windows/wine_slots.sh"
cleanup() {
  wine_slots_stop "$scratch/slots"
  rm -rf "$scratch"
  if ((${#stage_lines[@]})); then
    echo "== time of each Windows stage"
    printf '%s\n' "${stage_lines[@]}"
  fi
}
trap cleanup EXIT
timed() {
  local name="$1" start=$SECONDS result=0
  shift
  "$@" || result=$?
  stage_lines+=("$(printf '  %-40s %4dm%02ds%s' "$name" $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)) \
    "$( ((result)) && echo '  FAILED')")")
  return $result
}

# The setup's makensis, which the presets' configures use: a moment when the
# machine has built it before, about a minute the first time. Its cache is
# named here, since the Wine slots give the builds a throwaway home. When it
# cannot be built, the configures judge: the windows preset makes its setups
# with Debian's older makensis and warns, windows-release stops.
export OURDIN_CACHE_DIR="${OURDIN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ourdin-build}"
timed "makensis" eval 'bash "$root/scripts/build-nsis.sh" >/dev/null' || true
timed "Wine prefixes" wine_slots_prepare "$scratch/slots" "$jobs"

status=0
timed "windows build" eval 'cmake --preset windows >/dev/null && cmake --build --preset windows'
timed "windows: unit and Wine tests" \
  ctest --preset windows -j "$jobs" --resource-spec-file "$scratch/slots/resources.json" "$@" || status=1

echo "== Windows release build and its setup"
timed "windows-release build" eval 'cmake --preset windows-release >/dev/null && cmake --build --preset windows-release'
timed "windows-release: setup and MSI tests" \
  ctest --preset windows-release -j "$jobs" --resource-spec-file "$scratch/slots/resources.json" "$@" || status=1
exit $status
