#!/usr/bin/env bash
# Makes, or adds packages to, the signed apt repository that the Debian
# package's apt source points at (reprepro, signed with gpg):
#
#   OURDIN_APT_SIGNING_KEY=<key> scripts/apt-repository.sh REPOSITORY PACKAGE.deb...
#   scripts/apt-repository.sh --key <key> REPOSITORY PACKAGE.deb...
#
# <key> names a secret key of the packager's own GnuPG keyring ($GNUPGHOME or
# ~/.gnupg); it never belongs in this source tree. Its public half, exported
# with `gpg --export <key>`, is what the build is given as
# OURDIN_APT_REPOSITORY_KEY.
#
# REPOSITORY keeps reprepro's configuration and database (conf/, db/) beside
# what is published (public/: dists/ and pool/). Keep the whole folder from
# one release to the next and publish public/ at the address the build is
# given as OURDIN_APT_REPOSITORY_URL. A newer version replaces the older one
# in the index and an older one is skipped; a version already published
# cannot be published again with other contents. Every run signs the index
# again with the key given, and the index is valid for 30 days only
# (Valid-Until): a mirror or a man in the middle cannot keep serving an old
# index for ever, so publish (run this script, even without a new package)
# at least every few weeks.
set -euo pipefail

suite=stable
component=main

usage() {
  echo "usage: OURDIN_APT_SIGNING_KEY=<key> $0 REPOSITORY PACKAGE.deb..." >&2
  echo "       $0 --key <key> REPOSITORY PACKAGE.deb..." >&2
  exit 2
}

key="${OURDIN_APT_SIGNING_KEY:-}"
if [[ "${1:-}" == "--key" ]]; then
  [[ $# -ge 2 ]] || usage
  key="$2"
  shift 2
fi
[[ $# -ge 2 ]] || usage
repository="$1"
shift

if [[ -z "$key" ]]; then
  echo "$0: no signing key: set OURDIN_APT_SIGNING_KEY or give --key; the repository is never left unsigned" >&2
  exit 2
fi
# One secret key, named without ambiguity; reprepro is given its fingerprint.
fingerprints="$(gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null |
  awk -F: '$1 == "sec" { want = 1; next } want && $1 == "fpr" { print $10; want = 0 }')" || true
if [[ -z "$fingerprints" ]]; then
  echo "$0: no secret key \"$key\" in the GnuPG keyring (${GNUPGHOME:-~/.gnupg})" >&2
  exit 1
fi
if [[ "$(wc -l <<<"$fingerprints")" -ne 1 ]]; then
  echo "$0: \"$key\" names several secret keys; give a fingerprint:" >&2
  echo "$fingerprints" >&2
  exit 1
fi

# The architectures already published, and those of the new packages
# ("all" goes into every one of them).
architectures=()
if [[ -f "$repository/conf/distributions" ]]; then
  read -r -a architectures < <(sed -n 's/^Architectures:[[:space:]]*//p' "$repository/conf/distributions")
fi
for package in "$@"; do
  if ! fields="$(dpkg-deb --field "$package" Package Architecture 2>&1)"; then
    echo "$0: not a Debian package: $package: $fields" >&2
    exit 1
  fi
  architecture="$(sed -n 's/^Architecture:[[:space:]]*//p' <<<"$fields")"
  [[ "$architecture" == all ]] && continue
  [[ " ${architectures[*]} " == *" $architecture "* ]] || architectures+=("$architecture")
done
((${#architectures[@]})) || architectures=("$(dpkg --print-architecture)")

mkdir -p "$repository/conf"
cat >"$repository/conf/options" <<EOF
outdir +b/public
EOF
cat >"$repository/conf/distributions" <<EOF
Origin: Ourdin
Label: Ourdin
Suite: $suite
Codename: $suite
Architectures: ${architectures[*]}
Components: $component
Description: Ourdin desktop program
SignWith: $fingerprints
ValidFor: 30d
EOF

reprepro --basedir "$repository" --component "$component" includedeb "$suite" "$@"
# Signs the index again, with the key given this time, even when no package
# was new.
reprepro --basedir "$repository" export "$suite"
echo "Signed apt repository in $repository/public (key $fingerprints)"
