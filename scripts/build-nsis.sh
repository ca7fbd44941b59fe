#!/usr/bin/env bash
# Builds the makensis that makes the Windows setup, with its stubs, plug-ins
# and include files, from Debian's own NSIS source package, and prints the
# path of that makensis on its last line of output.
#
# Debian 12 ships makensis 3.08: the setups it makes unpack and run their
# plug-ins from a $PLUGINSDIR that a local user can create first and fill
# (fixed in 3.11), and an elevated setup that could not use its temporary
# folder fell back to the low-integrity one, which any user can write
# (fixed in 3.12). Every elevated or SYSTEM run of the setup runs code from
# there. Newer Debian releases package the fixed version, but their
# makensis needs a newer C library than Debian 12's, so it is built here from
# their source package with Debian 12's compilers (scons, mingw-w64).
#
# The source comes through apt (`apt-get source --download-only`) with a
# private list folder, so apt checks the suite's signed Release file with
# the machine's Debian archive keyring and every file against its checksum
# before anything is unpacked; the machine's apt configuration is left as it
# is. The version is pinned, so that a cache hit needs no network and the
# result does not change under the build's feet.
#
# The result is kept outside the clone, in
# ${XDG_CACHE_HOME:-~/.cache}/ourdin-build/nsis-<version>-<hash of this
# script> (OURDIN_CACHE_DIR overrides the folder): a fresh clone on the same
# machine finds it in a moment. It is built in a temporary folder beside it
# and renamed into place, so a failed or interrupted build leaves nothing
# that looks finished. OURDIN_NSIS_JOBS sets scons's -j (2 by default).
set -euo pipefail

version="3.12-1"
# The suites that carry that version, searched in this order.
suites=(forky sid)

self="${BASH_SOURCE[0]}"
cache="${OURDIN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ourdin-build}"
recipe="$(sha256sum "$self" | cut -c1-16)"
target="$cache/nsis-$version-$recipe"
makensis="$target/Bin/makensis"
jobs="${OURDIN_NSIS_JOBS:-2}"

# finished: whether the cache holds a makensis of this version that starts.
finished() {
  [[ -x "$makensis" ]] && [[ "$("$makensis" -VERSION 2>/dev/null)" == "v$version" ]]
}

if finished; then
  echo "$makensis"
  exit 0
fi

mkdir -p "$cache"
# Two builds at once (two clones, two configures) would do the work twice:
# the second waits, then finds the first one's result.
exec 9>"$cache/nsis.lock"
flock 9
if finished; then
  echo "$makensis"
  exit 0
fi
if [[ -e "$target" ]]; then
  echo "build-nsis: $target is there but its makensis does not start as v$version: rebuilding it" >&2
  rm -rf "$target"
fi
# What a killed build left behind: no build runs beside this one now.
rm -rf "$cache"/.nsis-*

# Beside the result, so that the finished folder is renamed into place.
work="$(mktemp -d "$cache/.nsis-$version-$recipe.XXXXXX")"
# apt downloads as its own unprivileged user, which must reach its folders:
# they are in the temporary folder, not in a home it may not enter.
fetch="$(mktemp -d)"
chmod 755 "$fetch"
trap 'rm -rf "$work" "$fetch"' EXIT
start=$SECONDS

# The source package, through apt.
mkdir -p "$fetch/apt/lists/partial" "$fetch/download"
for suite in "${suites[@]}"; do
  echo "deb-src http://deb.debian.org/debian $suite main"
done >"$fetch/apt/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$fetch/apt/sources.list"
  -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$fetch/apt/lists"
  -o "APT::Get::List-Cleanup=0"
  -qq
)
echo "build-nsis: fetching nsis $version's source (Debian ${suites[*]})" >&2
apt-get "${apt_options[@]}" update >&2
if ! (cd "$fetch/download" && apt-get "${apt_options[@]}" --download-only source "nsis=$version" >&2 2>/dev/null); then
  echo "build-nsis: Debian ${suites[*]} no longer carry nsis $version: set a version they carry in $self" >&2
  exit 1
fi
dsc="$fetch/download/nsis_$version.dsc"
if [[ ! -f "$dsc" ]]; then
  echo "build-nsis: apt-get source gave no $(basename "$dsc")" >&2
  exit 1
fi
# dpkg-source checks the files against the .dsc and applies Debian's
# patches, if any. It cannot check the .dsc's own signature, the
# maintainer's, without their key: apt has checked the .dsc itself.
source="$work/source"
dpkg-source -x "$dsc" "$source" >"$work/unpack.log" 2>&1 ||
  { cat "$work/unpack.log" >&2; echo "build-nsis: dpkg-source could not unpack $(basename "$dsc")" >&2; exit 1; }

# The build. SOURCE_DATE_EPOCH makes the stubs' time stamps those of the
# package's release, as Debian's own build does.
SOURCE_DATE_EPOCH="$(date -d "$(sed -n 's/^ -- .*>  //p' "$source/debian/changelog" | head -n1)" +%s)"
export SOURCE_DATE_EPOCH
upstream="${version%-*}"
stage="$work/nsis"
scons_options=(
  -j "$jobs" -Q
  VERSION="$version" VER_MAJOR="${upstream%%.*}" VER_MINOR="${upstream#*.}" VER_REVISION=0
  # Found beside the makensis that runs, so the folder can move into place.
  NSIS_CONFIG_CONST_DATA_PATH=no PREFIX="$stage" PREFIX_BIN="$stage/Bin"
  SKIPDOC=all CHMDOCS=0 STRIP_CP=no
)
echo "build-nsis: building makensis $version with $jobs jobs" >&2
# makensis, and the 64-bit stubs, plug-ins and dialog templates (UIs) the
# setup uses. NSISdl would need mingw-w64's thread library beside it on
# Windows, and nothing uses it.
(cd "$source" && scons "${scons_options[@]}" TARGET_ARCH=amd64 XGCC_W32_PREFIX=x86_64-w64-mingw32- \
  SKIPPLUGINS=NSISdl SKIPUTILS="Library/RegTool,MakeLangId,Makensisw,NSIS Menu,SubStart,VPatch/Source/GenPat,zip2exe" \
  install-compiler install-conf install-data install-stubs install-plugins install-utils) >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; echo "build-nsis: the build failed" >&2; exit 1; }
# makensis starts with the 32-bit zlib stub as its target, whatever the
# script asks for next, and cannot start without it.
(cd "$source" && scons "${scons_options[@]}" TARGET_ARCH=x86 XGCC_W32_PREFIX=i686-w64-mingw32- \
  SKIPPLUGINS=all SKIPUTILS=all SKIPSTUBS=bzip2,lzma install-stubs) >>"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; echo "build-nsis: the 32-bit stub's build failed" >&2; exit 1; }

# What the setup carries must need nothing but Windows itself.
for file in "$stage"/Stubs/*-*-unicode "$stage"/Plugins/amd64-unicode/*.dll; do
  imports="$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')"
  if grep -qi '^lib' <<<"$imports"; then
    echo "build-nsis: $file needs a MinGW runtime library: $(tr '\n' ' ' <<<"$imports")" >&2
    exit 1
  fi
done
# It makes a setup with the pages, plug-ins and architecture ours uses.
cat >"$work/check.nsi" <<'EOF'
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
OutFile "check.exe"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"
Section
  InitPluginsDir
  UserInfo::GetAccountType
  System::Call 'kernel32::GetCurrentProcessId() i .r0'
  nsExec::Exec '"$PLUGINSDIR\none.exe"'
SectionEnd
EOF
(cd "$work" && "$stage/Bin/makensis" -V1 -WX check.nsi >&2) ||
  { echo "build-nsis: the new makensis cannot make a setup" >&2; exit 1; }

mv -T "$stage" "$target"
if ! finished; then
  echo "build-nsis: $makensis does not start after the move" >&2
  rm -rf "$target"
  exit 1
fi
echo "build-nsis: makensis $version built in $((SECONDS - start)) s into $target" >&2
echo "$makensis"
