#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent: does nothing when everything is already there.
#   scripts/deps.sh build   - what building and running the program needs
#   scripts/deps.sh test    - that, plus what the tests need
#   scripts/deps.sh bench   - what building needs, plus what the benchmarks need
#   scripts/deps.sh fuzz    - what the fuzz targets need (clang and its libFuzzer)
#   scripts/deps.sh windows - what the Windows cross build and its Wine tests need
set -euo pipefail

build_packages=(
  cmake ninja-build pkg-config g++ libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  nlohmann-json3-dev xdg-utils xvfb xauth imagemagick dpkg-dev ccache
)
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev xdotool x11-utils dbus-x11 dbus
  openbox wmctrl python3-pil python3-gi gir1.2-gtk-3.0
  nodejs chromium python3 python3-xlib
  lintian desktop-file-utils appstream man-db weston reprepro gnupg openssl libssl-dev
  poppler-utils faketime hunspell-fr hunspell-en-us iproute2 at-spi2-core python3-pyatspi locales
)

bench_packages=(
  libbenchmark-dev libx11-dev xvfb dbus dbus-x11 chromium binutils python3 openssl
)

fuzz_packages=(
  cmake ninja-build pkg-config clang-14 libclang-rt-14-dev libbrotli-dev nlohmann-json3-dev ccache
)

windows_packages=(
  cmake ninja-build pkg-config g++ libbrotli-dev nlohmann-json3-dev googletest ccache
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  binutils-mingw-w64-x86-64 wine wine64 icoutils xvfb xauth xdotool python3 python3-pil
  nsis osslsigncode python3-pefile openssl imagemagick msitools wixl python3-yaml iproute2
)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
  bench) wanted=("${build_packages[@]}" "${bench_packages[@]}") ;;
  fuzz) wanted=("${fuzz_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  *) echo "usage: $0 [build|test|bench|fuzz|windows]" >&2; exit 2 ;;
esac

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
# The end-to-end tests run as a French desktop does: the locale must exist.
if [[ "${1:-build}" == "test" ]] && ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
  sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^fr_FR\.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
