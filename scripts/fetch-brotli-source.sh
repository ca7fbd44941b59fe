#!/usr/bin/env bash
# Fetches the Brotli library's source as Debian packages it (`apt-get source`
# from the release this machine runs) into build/deps/brotli, for the Windows
# build: Debian has no mingw-w64 build of the library, so the cross build
# compiles its decoder from that source. Uses a private apt list folder, so
# the machine's apt configuration is left as it is.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$root/build/deps"
target="$deps/brotli"
if [[ -f "$target/c/include/brotli/decode.h" ]]; then
  exit 0
fi

# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:?}")"
work="$deps/apt"
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/download"
echo "deb-src http://deb.debian.org/debian $codename main" >"$work/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$work/sources.list"
  -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$work/lists"
  -o "APT::Get::List-Cleanup=0"
  -qq
)
apt-get "${apt_options[@]}" update
(cd "$work/download" && apt-get "${apt_options[@]}" --download-only source brotli 2>/dev/null)
orig=("$work"/download/brotli_*.orig.tar.*)
if [[ ! -f "${orig[0]}" ]]; then
  echo "fetch-brotli-source: apt-get source brotli gave no source archive" >&2
  exit 1
fi
rm -rf "$target.partial"
mkdir -p "$target.partial"
tar -xf "${orig[0]}" -C "$target.partial" --strip-components=1
rm -rf "$target"
mv "$target.partial" "$target"
rm -rf "$work"
echo "Brotli source: $(basename "${orig[0]}") in $target"
