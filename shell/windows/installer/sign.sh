#!/bin/sh
# Authenticode-signs a Windows executable in place with osslsigncode, SHA-256.
#   sign.sh CERTIFICATE KEY TIMESTAMP_URL FILE
# CERTIFICATE and KEY are PEM or DER files (or KEY a PKCS#12 file when
# CERTIFICATE is empty). TIMESTAMP_URL is required: a signature without a
# time stamp stops being trusted when the certificate expires, and every
# installed copy would then refuse the next setup. Only throwaway test
# signatures may go without, with OURDIN_SIGN_WITHOUT_TIMESTAMP=1. The key's
# password, if any, is read from the OURDIN_SIGN_PASSWORD environment
# variable, so that it never lands in a build file, and reaches osslsigncode
# through a file only this user can read, never its command line (which
# every user of the machine can see).
set -eu
certificate="$1"
key="$2"
timestamp="$3"
file="$4"

set -- sign -h sha256 -n Ourdin
if [ -n "$certificate" ]; then
  set -- "$@" -certs "$certificate" -key "$key"
else
  set -- "$@" -pkcs12 "$key"
fi
password_file=""
trap 'rm -f "$password_file"' EXIT
if [ -n "${OURDIN_SIGN_PASSWORD:-}" ]; then
  password_file=$(umask 077 && mktemp)
  printf '%s' "$OURDIN_SIGN_PASSWORD" >"$password_file"
  set -- "$@" -readpass "$password_file"
fi
if [ -n "$timestamp" ]; then
  set -- "$@" -ts "$timestamp"
elif [ "${OURDIN_SIGN_WITHOUT_TIMESTAMP:-}" != 1 ]; then
  echo "sign.sh: no time-stamp server given (OURDIN_SIGN_TIMESTAMP_URL): a release signature must be time-stamped" >&2
  exit 1
fi
signed="$file.signed"
rm -f "$signed"
if ! osslsigncode "$@" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
  cat "$signed.log" >&2
  rm -f "$signed" "$signed.log"
  exit 1
fi
rm -f "$signed.log"
mv "$signed" "$file"
