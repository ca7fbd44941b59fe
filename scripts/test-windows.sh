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
slots="$scratch/slots"
xvfb_pids=()
stage_lines=()
cleanup() {
  local slot
  for slot in "$slots"/*/; do
    [[ -d "$slot/prefix" ]] && WINEPREFIX="$slot/prefix" wineserver -k >/dev/null 2>&1 || true
  done
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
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

export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers at prefix creation.
export WINEDLLOVERRIDES="mscoree,mshtml="
export OURDIN_THROWAWAY_WINEPREFIX=1
export OURDIN_WINE_SLOTS="$slots"

# slot_env ID: the slot's prefix, home and display in the environment.
slot_env() {
  export WINEPREFIX="$slots/$1/prefix" HOME="$slots/$1/home"
  export DISPLAY=":$(head -n1 "$slots/$1/display")"
}

# An X server of its own (on a free display) for the windows and dialogs
# that the tests open; Wine links the prefix's Downloads and other folders to
# $HOME's, so a home of its own keeps the tests away from the real one and
# from each other.
start_slot() {
  local slot="$slots/$1"
  mkdir -p "$slot/home" "$slot/prefix"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$slot/display" >/dev/null 2>&1 &
  xvfb_pids+=($!)
  for _ in $(seq 100); do
    [[ -s "$slot/display" ]] && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  return 1
}

# The first prefix is made by Wine; the others are copies of it, which takes
# a second where making one takes a minute. The DLLs of system32 are
# hard-linked (Wine never writes them once the prefix is made), the rest is
# copied, and the user's folders are linked to the slot's own home.
make_first_prefix() {
  slot_env 0
  echo "Creating the Wine prefix"
  # A persistent server with its output away from ctest's pipe: otherwise
  # each test waits for Wine's background processes that still hold that pipe.
  wineserver -p >/dev/null 2>&1
  wineboot --init >/dev/null 2>&1
  # The crash dialog would wait for a click that never comes.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # The registry on disk before it is copied.
  wineserver -k >/dev/null 2>&1 || true
}
copy_prefix() {
  local from="$slots/0" to="$slots/$1" link target dir
  tar -C "$from/prefix" --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/syswow64 -cf - . |
    tar -C "$to/prefix" -xf -
  for dir in system32 syswow64; do
    if [[ -d "$from/prefix/drive_c/windows/$dir" ]]; then
      cp -al "$from/prefix/drive_c/windows/$dir" "$to/prefix/drive_c/windows/"
    fi
  done
  while IFS= read -r -d '' link; do
    target="$(readlink "$link")"
    ln -sfn "$to/home${target#"$from/home"}" "$link"
  done < <(find "$to/prefix/drive_c/users" -maxdepth 2 -type l -lname "$from/home*" -print0)
}

mkdir -p "$slots"
for ((id = 0; id < jobs; id++)); do start_slot "$id"; done
timed "Wine prefixes" eval 'make_first_prefix && for ((id = 1; id < jobs; id++)); do copy_prefix "$id"; done'
for ((id = 0; id < jobs; id++)); do
  WINEPREFIX="$slots/$id/prefix" wineserver -p >/dev/null 2>&1
done
# ctest hands each Wine test one slot.
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine": ['
  for ((id = 0; id < jobs; id++)); do
    ((id)) && printf ', '
    printf '{"id": "%d", "slots": 1}' "$id"
  done
  printf ']}]}\n'
} >"$scratch/resources.json"
# Outside ctest (a test run by hand from this shell) the first slot.
slot_env 0

status=0
timed "windows build" eval 'cmake --preset windows >/dev/null && cmake --build --preset windows'
timed "windows: unit and Wine tests" \
  ctest --preset windows -j "$jobs" --resource-spec-file "$scratch/resources.json" "$@" || status=1

echo "== Windows release build and its setup"
timed "windows-release build" eval 'cmake --preset windows-release >/dev/null && cmake --build --preset windows-release'
timed "windows-release: setup and MSI tests" \
  ctest --preset windows-release -j "$jobs" --resource-spec-file "$scratch/resources.json" "$@" || status=1
exit $status
