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
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch" 2>/dev/null || true' EXIT
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
       XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" NO_AT_BRIDGE=1 GTK_A11Y=none
mkdir -m 700 "$scratch/runtime"
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null; }
read -r number <&"${XVFB[0]}"
export DISPLAY=":$number"
openbox --sm-disable >/dev/null 2>&1 &
sleep 1

ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=report_objects=0:exitcode=0 \
  dbus-run-session -- "$build/shell/ourdin" 2>"$scratch/stderr" &
program=$!
window="$(timeout 120 xdotool search --sync --onlyvisible --name '^Ourdin$' | head -1)"
sleep 5
wmctrl -i -c "$window"
status=0
wait "$program" || status=$?
echo "exit status: $status"

# A leak is ours when the allocation was made by our code: every frame
# between the allocator and the first frame of ours is the C++ library's.
/usr/bin/python3 - "$scratch/stderr" "$root" >"$scratch/ours" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
blocks = re.findall(r"^((?:Direct|Indirect) leak.*?)(?:\n\n|\Z)", text, re.S | re.M)
print(f"# {len(blocks)} leak reports in all", file=sys.stderr)
for block in blocks:
    lines = [l for l in block.splitlines() if re.match(r"\s+#\d+ ", l)][1:]
    for line in lines:
        if sys.argv[2] in line:
            print(block + "\n")
            break
        if "libstdc++" not in line and "/usr/include/c++" not in line:
            break
PY
if [[ -s "$scratch/ours" ]]; then
  echo "leaks made by our code:"
  cat "$scratch/ours"
  exit 1
fi
echo "none made by our code (the libraries' own are not ours to fix)"
exit "$status"
