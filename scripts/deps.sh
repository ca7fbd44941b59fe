#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent: does nothing when everything is already there.
#   scripts/deps.sh build   - what building and running the program needs
#   scripts/deps.sh test    - that, plus what the tests need
set -euo pipefail

build_packages=(
  cmake ninja-build pkg-config g++ libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  nlohmann-json3-dev xdg-utils xvfb xauth imagemagick
)
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev xdotool x11-utils dbus-x11 dbus
  openbox wmctrl python3-pil
  nodejs chromium python3
)

wanted=("${build_packages[@]}")
if [[ "${1:-build}" == "test" ]]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [[ "${1:-build}" == "test" ]] && ! command -v npm >/dev/null; then
  apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
