/*
 * Hashes memory and files, checks signatures over messages and draws random ids, all through CNG.
 * The `sha256` template owns the CNG hash and lets each caller push its bytes in through a
 * callback, so memory and files share one path. `verify` builds on it: it unpacks the signature,
 * hashes the message, imports the public point as a key and only then checks the digest. A failed
 * step ends in false or an empty optional, and no state is kept between calls.
 */
#include "update/crypto.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <cstring>
#include <vector>

#include "handles.hpp"

namespace cadre::win32 {
namespace {

inline void close_algorithm(BCRYPT_ALG_HANDLE h) { ::BCryptCloseAlgorithmProvider(h, 0); }
inline void destroy_key(BCRYPT_KEY_HANDLE h) { ::BCryptDestroyKey(h); }
inline void destroy_hash(BCRYPT_HASH_HANDLE h) { ::BCryptDestroyHash(h); }
using UniqueAlgorithm = Owner<BCRYPT_ALG_HANDLE, close_algorithm>;
using UniqueCngKey = Owner<BCRYPT_KEY_HANDLE, destroy_key>;
using UniqueHash = Owner<BCRYPT_HASH_HANDLE, destroy_hash>;

bool succeeded(NTSTATUS status) { return status >= 0; }

UniqueAlgorithm open_algorithm(LPCWSTR name) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  if (!succeeded(::BCryptOpenAlgorithmProvider(&handle, name, nullptr, 0))) return {};
  return UniqueAlgorithm(handle);
}

// SHA-256 fed by `feed`, which hands each chunk to the hash and returns
// false on a read failure.
template <class Feed>
std::optional<update::Sha256> sha256(Feed feed) {
  // `algorithm` is declared before `hash`, so the hash is destroyed first and the provider it came
  // from is closed last.
  UniqueAlgorithm algorithm = open_algorithm(BCRYPT_SHA256_ALGORITHM);
  if (!algorithm) return std::nullopt;
  BCRYPT_HASH_HANDLE raw = nullptr;
  // With no buffer given for the hash object, CNG allocates and frees that memory itself.
  if (!succeeded(::BCryptCreateHash(algorithm.get(), &raw, nullptr, 0, nullptr, 0, 0))) return std::nullopt;
  UniqueHash hash(raw);
  auto add = [&hash](const void* data, ULONG size) {
    return succeeded(::BCryptHashData(hash.get(), static_cast<PUCHAR>(const_cast<void*>(data)), size, 0));
  };
  if (!feed(add)) return std::nullopt;
  update::Sha256 digest{};
  if (!succeeded(::BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0))) {
    return std::nullopt;
  }
  return digest;
}

bool verify(const update::PublicPoint& point, std::span<const std::uint8_t> message,
            std::span<const std::uint8_t> der) {
  std::optional<std::array<std::uint8_t, 64>> signature = update::der_signature_to_raw(der);
  // 0x04 marks an uncompressed point: 32 bytes of X and 32 of Y follow it.
  if (!signature || point[0] != 0x04) return false;
  std::optional<update::Sha256> digest = sha256([&message](auto add) {
    return add(message.data(), static_cast<ULONG>(message.size()));
  });
  if (!digest) return false;

  UniqueAlgorithm algorithm = open_algorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  if (!algorithm) return false;
  // CNG wants its 8-byte header, then X and Y without the marker byte: 8 + 64 = 72 bytes.
  std::array<std::uint8_t, sizeof(BCRYPT_ECCKEY_BLOB) + 64> blob{};
  BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
  std::memcpy(blob.data(), &header, sizeof header);
  std::memcpy(blob.data() + sizeof header, point.data() + 1, 64);
  BCRYPT_KEY_HANDLE raw_key = nullptr;
  if (!succeeded(::BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &raw_key, blob.data(),
                                       static_cast<ULONG>(blob.size()), 0))) {
    return false;
  }
  UniqueCngKey key(raw_key);
  // Compared with 0 rather than through `succeeded`, so no other non-negative status counts as a
  // valid signature.
  return ::BCryptVerifySignature(key.get(), nullptr, digest->data(), static_cast<ULONG>(digest->size()),
                                 signature->data(), static_cast<ULONG>(signature->size()), 0) == 0;
}

}  // namespace

update::Verifier cng_verifier() { return verify; }

std::optional<update::Sha256> sha256_of_bytes(std::span<const std::uint8_t> bytes) {
  return sha256([&bytes](auto add) { return add(bytes.data(), static_cast<ULONG>(bytes.size())); });
}

std::optional<update::Sha256> sha256_of_file(const std::filesystem::path& path) {
  UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so the wrapper gives the
    // value up instead of closing it.
    file.release_ownership();
    return std::nullopt;
  }
  return sha256_of_open_file(file.get());
}

// The handle stays open and belongs to the caller; after a success its position is at the end of
// the file.
std::optional<update::Sha256> sha256_of_open_file(void* file) {
  return sha256([file](auto add) {
    std::vector<std::uint8_t> buffer(1 << 16);
    while (true) {
      DWORD read = 0;
      if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return false;
      if (read == 0) return true;
      if (!add(buffer.data(), read)) return false;
    }
  });
}

std::optional<std::string> random_install_id() {
  std::array<std::uint8_t, 16> bytes{};
  if (!succeeded(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                   BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return std::nullopt;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string id;
  for (std::uint8_t byte : bytes) {
    // The high half comes first: 0xA7 becomes "a7", so 16 bytes give 32 characters.
    id += digits[byte >> 4];
    id += digits[byte & 15];
  }
  return id;
}

}  // namespace cadre::win32
