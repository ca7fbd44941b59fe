#!/usr/bin/env bash
# Whole-process figures for the real program, run N times under Xvfb with
# openbox, each run with fresh HOME and XDG folders:
#   - time from process start to the window being mapped;
#   - the program's peak resident memory (VmHWM) and the summed resident
#     memory (VmRSS) of its child processes (WebKit's), 5 s after the window
#     appeared;
# then closes the window as the window manager would and checks that the
# program exits with status 0.
#
#   bench/startup.sh [-n RUNS] [-b BUILD_DIR]
#
# Without -b, the bench preset's build (build/bench) is configured if needed
# and brought up to date. When the build's application address is on
# 127.0.0.1, a tiny stand-in answers there, so each run includes the hand-over
# from the launcher to the application; otherwise the runs are offline.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

runs=5
build=""
settle_seconds=5
while getopts "n:b:h" option; do
  case "$option" in
    n) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "startup.sh: -n needs a positive number of runs, not \"$runs\"" >&2
  exit 2
fi
for tool in Xvfb openbox xdotool wmctrl dbus-daemon /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "startup.sh: $tool is missing (scripts/deps.sh test installs it)" >&2
    exit 1
  fi
done

if [[ -z "$build" ]]; then
  build="$root/build/bench"
  [[ -f "$build/CMakeCache.txt" ]] || (cd "$root" && cmake --preset bench >/dev/null)
  cmake --build "$build" --target ourdin >/dev/null
fi
program="$build/shell/ourdin"
if [[ ! -x "$program" ]]; then
  echo "startup.sh: no program at $program" >&2
  exit 1
fi
app_url="$(sed -n 's/^OURDIN_APP_URL:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"

work="$(mktemp -d /tmp/ourdin-startup-XXXXXX)"
background=()  # processes this script started, ended on exit
program_pid=""
cleanup() {
  if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null || true; fi
  local pid
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${background[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { local t="$EPOCHREALTIME"; echo $((${t/./} / 1000)); }

# The process ids of every descendant of a process.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$child"
    descendants "$child"
  done
}
status_kib() { awk -v key="$2:" '$1 == key { print $2 }' /proc/"$1"/status 2>/dev/null || true; }

# The X server, the window manager and a session bus, shared by the runs.
session_env=(HOME="$work/session" PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8)
mkdir -p "$work/session"
exec {xvfb_fd}< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null)
background+=("$!")
read -r -t 30 display_number <&"$xvfb_fd" || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
session_env+=(DISPLAY=":$display_number")
env -i "${session_env[@]}" openbox --sm-disable >/dev/null 2>&1 &
background+=("$!")
for _ in $(seq 100); do
  env -i "${session_env[@]}" wmctrl -m >/dev/null 2>&1 && break
  sleep 0.1
done
env -i "${session_env[@]}" wmctrl -m >/dev/null 2>&1 || { echo "startup.sh: openbox did not start" >&2; exit 1; }
env -i "${session_env[@]}" dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
background+=("$!")
for _ in $(seq 100); do [[ -s "$work/bus" ]] && break; sleep 0.05; done
session_env+=(DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")")

# The stand-in: version.json (readable cross-origin) and a page for /app/.
if [[ "$app_url" =~ ^http://127\.0\.0\.1:([0-9]+)/ ]]; then
  port="${BASH_REMATCH[1]}"
  /usr/bin/python3 - "$port" >"$work/standin" 2>&1 <<'PY' &
import http.server, sys

PAGE = b'<!DOCTYPE html><html lang="fr"><meta charset="UTF-8"><title>Atelier</title><h1>Atelier</h1></html>'

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split("?")[0]
        print("GET", path, flush=True)
        if path == "/app/version.json":
            status, body, kind = 200, b'{"version":"1.0.0"}', "application/json"
        elif path.startswith("/app/"):
            status, body, kind = 200, PAGE, "text/html; charset=utf-8"
        else:
            status, body, kind = 404, b"", "text/plain"
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
print("ready", flush=True)
server.serve_forever()
PY
  standin_pid=$!
  background+=("$standin_pid")
  until grep -qx ready "$work/standin"; do
    if ! kill -0 "$standin_pid" 2>/dev/null; then
      echo "startup.sh: the stand-in could not listen on 127.0.0.1:$port:" >&2
      tail -n 1 "$work/standin" >&2
      exit 1
    fi
    sleep 0.05
  done
  mode="stand-in on 127.0.0.1:$port"
else
  mode="offline (${app_url:-address unknown} not stood in for)"
fi

echo "Program: $program"
echo "Application: $mode; $runs runs; memory read ${settle_seconds} s after the window appeared"
window_ms=()
program_mib=()
children_mib=()
failures=0
for run in $(seq "$runs"); do
  home="$work/run$run"
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/.local/state" "$home/Downloads"
  mkdir -m 700 "$home/runtime"
  # shellcheck disable=SC2016 # $HOME is for the reader of user-dirs.dirs
  echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' >"$home/.config/user-dirs.dirs"
  run_env=("${session_env[@]}" HOME="$home" XDG_CONFIG_HOME="$home/.config"
           XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
           XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/runtime" NO_AT_BRIDGE=1)

  started=$(now_ms)
  env -i "${run_env[@]}" "$program" >"$home/output" 2>&1 &
  program_pid=$!
  # Polled rather than "xdotool search --sync", which looks only every 0.5 s.
  window=""
  while [[ -z "$window" ]] && kill -0 "$program_pid" 2>/dev/null && (($(now_ms) - started < 60000)); do
    window="$(env -i "${session_env[@]}" xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] || sleep 0.01
  done
  mapped=$(now_ms)
  if [[ -z "$window" ]]; then
    echo "run $run: no window appeared; program output:" >&2
    sed 's/^/  /' "$home/output" >&2
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    failures=$((failures + 1))
    continue
  fi

  sleep "$settle_seconds"
  peak_kib="$(status_kib "$program_pid" VmHWM)"
  children_kib=0
  children_names=()
  for child in $(descendants "$program_pid"); do
    rss="$(status_kib "$child" VmRSS)"
    [[ -n "$rss" ]] || continue
    children_kib=$((children_kib + rss))
    children_names+=("$(cat /proc/"$child"/comm 2>/dev/null)")
  done

  env -i "${session_env[@]}" wmctrl -i -c "$(printf '0x%x' "$window")"
  status=0
  for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "run $run: the program did not end within 15 s of closing its window" >&2
    kill "$program_pid" 2>/dev/null || true
  fi
  wait "$program_pid" || status=$?
  program_pid=""

  elapsed=$((mapped - started))
  window_ms+=("$elapsed")
  program_mib+=("$(awk -v k="${peak_kib:-0}" 'BEGIN { printf "%.1f", k / 1024 }')")
  children_mib+=("$(awk -v k="$children_kib" 'BEGIN { printf "%.1f", k / 1024 }')")
  printf 'run %d: window after %d ms, program peak %s MiB, children %s MiB (%s), exit status %d\n' \
    "$run" "$elapsed" "${program_mib[-1]}" "${children_mib[-1]}" "${children_names[*]:-none}" "$status"
  if ((status != 0)); then
    failures=$((failures + 1))
    sed 's/^/  /' "$home/output" >&2
  fi
  rm -rf "$home"
done

summary() {
  local label="$1" unit="$2"
  shift 2
  printf '%s\n' "$@" | sort -g | awk -v label="$label" -v unit="$unit" '
    { v[NR] = $1 }
    END {
      median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-26s median %8.1f  min %8.1f  max %8.1f %s\n", label, median, v[1], v[NR], unit
    }'
}
if ((${#window_ms[@]})); then
  echo
  summary "window mapped after" ms "${window_ms[@]}"
  summary "program peak (VmHWM)" MiB "${program_mib[@]}"
  summary "children (VmRSS summed)" MiB "${children_mib[@]}"
fi
if [[ -n "${port:-}" ]]; then
  printf '\nstand-in: version.json asked %d times, the application page %d times\n' \
    "$(grep -c '^GET /app/version.json$' "$work/standin" || true)" "$(grep -c '^GET /app/$' "$work/standin" || true)"
fi
if ((failures)); then
  echo "startup.sh: $failures of $runs runs failed" >&2
  exit 1
fi
