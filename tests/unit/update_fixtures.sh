#!/bin/sh
# Signs the update manifests of fixtures/update with throwaway keys, the way
# a release is signed (openssl, ECDSA P-256 over SHA-256):
#   update_fixtures.sh SOURCE_DIR OUTPUT_DIR
# OUTPUT_DIR receives keys.txt ("<id> <uncompressed point in hex>" for the
# two keys the program would carry), each manifest's <name>.sig by key
# "release", and for v121.json the signatures by the successor key, by a key
# the program does not know, and one by that unknown key labelled as
# "release".
set -eu
source_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

new_key() {
  openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$out/$1.pem" 2>/dev/null
}
point() {
  # The last 65 bytes of a P-256 SubjectPublicKeyInfo are the point.
  openssl pkey -in "$out/$1.pem" -pubout -outform DER | tail -c 65 | od -An -tx1 -v | tr -d ' \n'
}
sign() {  # key, label, file, signature file
  { echo "$2"; openssl dgst -sha256 -sign "$out/$1.pem" "$3" | base64 -w0; echo; } > "$4"
}

new_key release
new_key successor
new_key stranger
{ echo "release $(point release)"; echo "successor $(point successor)"; } > "$out/keys.txt"

for manifest in "$source_dir"/*.json; do
  name=$(basename "$manifest" .json)
  sign release release "$manifest" "$out/$name.sig"
done
sign successor successor "$source_dir/v121.json" "$out/v121.successor.sig"
sign stranger stranger "$source_dir/v121.json" "$out/v121.stranger.sig"
sign stranger release "$source_dir/v121.json" "$out/v121.forged.sig"
