#!/usr/bin/env bash
# Start-close run of an AddressSanitizer build under Xvfb; prints the leaks
# LeakSanitizer finds whose allocation stack passes through our own code
# (cadre:: or ourdin::), and exits non-zero when there is any. Leaks wholly
# inside GTK, GLib or WebKit are the libraries' own and are only counted.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/asan"
"$root/scripts/deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOURDIN_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$build"

scratch="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
       XDG_CONFIG_HOME="$scratch/config" NO_AT_BRIDGE=1
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null; }
read -r number <&"${XVFB[0]}"
export DISPLAY=":$number"
openbox --sm-disable >/dev/null 2>&1 &
sleep 1

ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=report_objects=0 \
  "$build/shell/ourdin" 2>"$scratch/stderr" &
program=$!
window="$(timeout 120 xdotool search --sync --all --onlyvisible --pid "$program" | head -1)"
sleep 5
wmctrl -i -c "$window"
status=0
wait "$program" || status=$?
echo "exit status: $status"

awk '/^(Direct|Indirect) leak/ {if (block != "") print block; block = $0; next}
     /^$/ {if (block != "") print block; block = ""; next}
     block != "" {block = block "\n" $0}
     END {if (block != "") print block}' "$scratch/stderr" >"$scratch/leaks"
total=$(grep -c '^\(Direct\|Indirect\) leak' "$scratch/leaks" || true)
ours=$(awk 'BEGIN{RS="";} /cadre::|ourdin::/ {print; print ""}' "$scratch/leaks")
echo "leak reports: $total in all"
if [[ -n "$ours" ]]; then
  echo "leaks through our code:"
  echo "$ours"
  exit 1
fi
echo "none through our code"
exit "$status"
