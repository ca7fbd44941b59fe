#pragma once
// Detached ECDSA P-256 / SHA-256 signatures of the update manifest, as
// `openssl dgst -sha256 -sign` makes them, and the compiled-in keys that
// check them. The cryptography itself is the platform's (CNG on Windows,
// libcrypto in the Linux tests), handed in as a `Verifier`.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cadre::update {

// An uncompressed P-256 point: 0x04, X, Y.
using PublicPoint = std::array<std::uint8_t, 65>;

struct PublicKey {
  std::string id;
  PublicPoint point{};
};

// The signature file: the signing key's id on the first line, the base64 of
// the DER-encoded ECDSA signature on the second.
struct DetachedSignature {
  std::string key_id;
  std::vector<std::uint8_t> der;
};

std::optional<DetachedSignature> parse_signature_file(std::string_view text);

// Key ids: 1 to 32 of [A-Za-z0-9._-].
bool valid_key_id(std::string_view id);

// A key as the build gives it: 130 hex digits of the uncompressed point.
std::optional<PublicPoint> parse_public_point(std::string_view hex);

// The keys as the build gives them: id and point text. Any id that is not
// valid or appears twice, or any point that does not read, refuses the whole
// list: which key checks a signature must never depend on their order.
struct PublicKeyText {
  std::string_view id;
  std::string_view point_hex;
};
std::optional<std::vector<PublicKey>> read_public_keys(std::span<const PublicKeyText> texts);

// Strict standard base64 with padding; nothing for anything else.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

// A DER ECDSA-Sig-Value (SEQUENCE of two positive INTEGERs) as the 64-byte
// r || s that CNG takes; nothing for any other encoding or a value wider
// than 32 bytes.
std::optional<std::array<std::uint8_t, 64>> der_signature_to_raw(std::span<const std::uint8_t> der);

// True when `der` is a valid signature of SHA-256(`message`) by `key`.
using Verifier = std::function<bool(const PublicPoint& key, std::span<const std::uint8_t> message,
                                    std::span<const std::uint8_t> der)>;

}  // namespace cadre::update
