#!/usr/bin/env bash
# ourdin.exe on a machine without a WebView2 runtime (Wine has none): the
# task dialog appears, Escape dismisses it, and start-up then fails with the
# set-up hook's diagnostic on standard error and an abnormal exit status,
# leaving no window behind.
#   missing_runtime_test.sh WINE OURDIN_EXE
set -uo pipefail
wine="$1"
exe="$2"
if [[ -z "${DISPLAY:-}" ]]; then
  echo "needs an X display (DISPLAY is not set)"
  exit 1
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$wine" "$exe" 2>"$scratch/stderr" &
pid=$!

fail() {
  echo "FAIL: $*"
  kill "$pid" 2>/dev/null
  exit 1
}

dialog=""
for _ in $(seq 600); do
  dialog="$(xdotool search --name '^Error$' 2>/dev/null | head -n1)"
  [[ -n "$dialog" ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n "$dialog" ]] || fail "no dialog titled \"Error\" appeared; stderr: $(cat "$scratch/stderr")"
kill -0 "$pid" 2>/dev/null || fail "the program ended while its dialog was shown"

# Focus without --sync: a window found before it is mapped would keep
# xdotool waiting for ever. Escape again each second while the dialog is
# still there: a key may come before the dialog takes keys.
status=""
for attempt in $(seq 300); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    break
  fi
  if ((attempt % 10 == 1)) && [[ -n "$(xdotool search --name '^Error$' 2>/dev/null)" ]]; then
    timeout 10 xdotool windowfocus "$dialog" 2>/dev/null
    sleep 0.3
    xdotool key Escape
  fi
  sleep 0.1
done
[[ -n "$status" ]] || fail "the program did not end after Escape"

expected="Failed to setup app: error encountered during setup hook: "
grep -qF "$expected" "$scratch/stderr" || fail "standard error lacks \"$expected\": $(cat "$scratch/stderr")"
[[ "$status" -ne 0 ]] || fail "exit status 0 after a failed start"
if [[ -n "$(xdotool search --name '^(Error|Ourdin)$' 2>/dev/null)" ]]; then
  fail "a window is still open"
fi
echo "dialog dismissed; exit status $status; stderr: $(cat "$scratch/stderr")"
