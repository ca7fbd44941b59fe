#!/bin/sh
# Authenticode-signs a Windows executable in place with osslsigncode, SHA-256.
#   sign.sh CERTIFICATE KEY TIMESTAMP_URL FILE
# CERTIFICATE and KEY are PEM or DER files (or KEY a PKCS#12 file when
# CERTIFICATE is empty); TIMESTAMP_URL may be empty. The key's password, if
# any, is read from the OURDIN_SIGN_PASSWORD environment variable, so that it
# never lands in a build file.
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
if [ -n "${OURDIN_SIGN_PASSWORD:-}" ]; then
  set -- "$@" -pass "$OURDIN_SIGN_PASSWORD"
fi
if [ -n "$timestamp" ]; then
  set -- "$@" -ts "$timestamp"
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
