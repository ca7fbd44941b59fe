#!/bin/sh
# Runs a Wine test in the slot that ctest gave it (the resource "wine" of
# scripts/test-windows.sh's resource file): the slot's prefix, home and X
# server, so that tests running side by side never share a prefix, its
# registry, its folders or a display. Without one (ctest run by hand without
# the resource file) it runs in the environment's prefix, one test at a time.
#   wine_slot.sh COMMAND...
if [ -n "${CTEST_RESOURCE_GROUP_0_WINE:-}" ] && [ -n "${OURDIN_WINE_SLOTS:-}" ]; then
  id="$(printf '%s\n' "$CTEST_RESOURCE_GROUP_0_WINE" | sed -n 's/^id:\([^,]*\),.*$/\1/p')"
  slot="$OURDIN_WINE_SLOTS/$id"
  if [ -z "$id" ] || [ ! -d "$slot/prefix" ]; then
    echo "no Wine slot for ${CTEST_RESOURCE_GROUP_0_WINE}" >&2
    exit 1
  fi
  WINEPREFIX="$slot/prefix"
  HOME="$slot/home"
  DISPLAY=":$(head -n1 "$slot/display")"
  export WINEPREFIX HOME DISPLAY
fi
prefix="${WINEPREFIX:-$HOME/.wine}"
mkdir -p "$prefix"
# The lock is held by flock itself (-o): Wine's background processes, which
# outlive the test, must not inherit it.
exec flock -o "$prefix/.ourdin-test-lock" "$@"
