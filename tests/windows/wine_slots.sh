# Sourced by scripts/test-windows.sh (bash): the "slots" that the Wine tests
# run in, two at a time. A slot is a folder with a throwaway prefix and its
# persistent wineserver, an X server of its own (on a free display) for the
# windows and dialogs the tests open and look for, and a home of its own
# (Wine links the prefix's Downloads and other folders to $HOME's). ctest
# hands each Wine test one slot through a resource file;
# tests/windows/wine_slot.sh puts the test in it.
#
#   wine_slots_prepare FOLDER COUNT   makes FOLDER/0 ... FOLDER/COUNT-1 and
#                                     FOLDER/resources.json, exports slot 0
#   wine_slots_stop FOLDER            ends their wineservers and X servers

export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers at prefix creation.
export WINEDLLOVERRIDES="mscoree,mshtml="
export OURDIN_THROWAWAY_WINEPREFIX=1

# wine_slot_env FOLDER ID: the slot's prefix, home and display in the environment.
wine_slot_env() {
  export WINEPREFIX="$1/$2/prefix" HOME="$1/$2/home"
  export DISPLAY=":$(head -n1 "$1/$2/display")"
}

_wine_slot_start_x() {
  local slot="$1"
  mkdir -p "$slot/home" "$slot/prefix"
  # -noreset: by default the X server resets when its last client leaves,
  # and a client that connects just then can wait for ever for its answer.
  # In a slot that client is Wine's explorer.exe /desktop, restarted by the
  # first program after an idle moment (Wine ends it 1 s after the last
  # program): stuck in XOpenDisplay, it never takes on the desktop window,
  # and every program started then is left without a display driver, each
  # of its windows failing to be created.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$slot/display" >/dev/null 2>&1 &
  echo $! >"$slot/xvfb.pid"
  for _ in $(seq 100); do
    [[ -s "$slot/display" ]] && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  return 1
}

# The first prefix is made by Wine (a minute); the others are copies of it (a
# second or so). Their system32 DLLs are hard links (Wine writes them only
# when it makes or updates a prefix), the rest is copied, and the user's
# folders are linked to the slot's own home.
_wine_slot_make_first() {
  wine_slot_env "$1" 0
  echo "Creating the Wine prefix"
  # A persistent server with its output away from ctest's pipe: otherwise
  # each test waits for Wine's background processes that still hold that pipe.
  wineserver -p >/dev/null 2>&1
  wineboot --init >/dev/null 2>&1 || return 1
  # The crash dialog would wait for a click that never comes.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || return 1
  # The registry on disk before the prefix is copied.
  wineserver -k >/dev/null 2>&1 || true
}
_wine_slot_copy() {
  local from="$1/0" to="$1/$2" link target dir
  tar -C "$from/prefix" --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/syswow64 -cf - . |
    tar -C "$to/prefix" -xf - || return 1
  for dir in system32 syswow64; do
    if [[ -d "$from/prefix/drive_c/windows/$dir" ]]; then
      cp -al "$from/prefix/drive_c/windows/$dir" "$to/prefix/drive_c/windows/" || return 1
    fi
  done
  while IFS= read -r -d '' link; do
    target="$(readlink "$link")"
    ln -sfn "$to/home${target#"$from/home"}" "$link"
  done < <(find "$to/prefix/drive_c/users" -maxdepth 2 -type l -lname "$from/home*" -print0)
}

wine_slots_prepare() {
  local folder="$1" count="$2" id
  export OURDIN_WINE_SLOTS="$folder"
  mkdir -p "$folder"
  for ((id = 0; id < count; id++)); do _wine_slot_start_x "$folder/$id" || return 1; done
  _wine_slot_make_first "$folder" || return 1
  for ((id = 1; id < count; id++)); do _wine_slot_copy "$folder" "$id" || return 1; done
  # Each slot's persistent server, and Wine's background processes
  # (services, devices) started now, outside ctest: started by a test's first
  # wine, they would hold that test's output pipe and ctest would wait on
  # them until the test's time-out.
  for ((id = 0; id < count; id++)); do
    (
      wine_slot_env "$folder" "$id"
      wineserver -p >/dev/null 2>&1
      wineboot </dev/null >/dev/null 2>&1
    ) || return 1
  done
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine": ['
    for ((id = 0; id < count; id++)); do
      ((id)) && printf ', '
      printf '{"id": "%d", "slots": 1}' "$id"
    done
    printf ']}]}\n'
  } >"$folder/resources.json"
  # Outside ctest (a test run by hand from this shell): the first slot.
  wine_slot_env "$folder" 0
}

wine_slots_stop() {
  local slot
  for slot in "$1"/*/; do
    [[ -d "$slot/prefix" ]] && WINEPREFIX="$slot/prefix" wineserver -k >/dev/null 2>&1
    [[ -s "$slot/xvfb.pid" ]] && kill "$(cat "$slot/xvfb.pid")" 2>/dev/null
  done
  return 0
}
