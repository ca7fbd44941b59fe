#!/usr/bin/env bash
# Builds the program and starts it. On a machine without a display it runs
# the program under Xvfb for a few seconds and writes a screenshot of the
# window to build/screenshot.png instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/deps.sh" build
cmake --preset release
cmake --build --preset release
program="$root/build/release/shell/ourdin"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

echo "No display: running Ourdin under Xvfb for 10 seconds and taking a screenshot."
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null; }
read -r number <&"${XVFB[0]}"
export DISPLAY=":$number"
"$program" &
pid=$!
sleep 10
import -window root "$root/build/screenshot.png"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
kill "$XVFB_PID" 2>/dev/null || true
echo "Screenshot written to $root/build/screenshot.png"
