/*
 * Checks a DER-encoded ECDSA signature over the SHA-256 of a message with libcrypto, after
 * wrapping the raw key point in the SubjectPublicKeyInfo that d2i_PUBKEY reads.
 */
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <array>
#include <memory>

#include "support/update_verifier.hpp"

namespace test_support {
namespace {

// A P-256 SubjectPublicKeyInfo up to its point.
constexpr std::array<unsigned char, 26> spki_prefix = {
    0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01,
    0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00};

bool verify(const cadre::update::PublicPoint& key, std::span<const std::uint8_t> message,
            std::span<const std::uint8_t> der) {
  // 65 bytes hold an uncompressed P-256 point: a format byte and two 32-byte coordinates.
  std::array<unsigned char, spki_prefix.size() + 65> spki{};
  std::copy(spki_prefix.begin(), spki_prefix.end(), spki.begin());
  std::copy(key.begin(), key.end(), spki.begin() + spki_prefix.size());
  // d2i_PUBKEY advances the pointer it is given, hence a separate cursor.
  const unsigned char* cursor = spki.data();
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(d2i_PUBKEY(nullptr, &cursor, spki.size()), EVP_PKEY_free);
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, pkey.get()) != 1) return false;
  // A mismatch gives 0 and an error may give a negative value, so compare with 1.
  return EVP_DigestVerify(context.get(), der.data(), der.size(), message.data(), message.size()) == 1;
}

}  // namespace

cadre::update::Verifier update_verifier() { return verify; }

}  // namespace test_support
