#pragma once
// The read-only table of files compiled into the executable, each stored as
// one Brotli stream.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace cadre {

struct EmbeddedFile {
  std::string_view key;  // "/" + path relative to the embedded folder
  std::span<const std::uint8_t> brotli;
};

class EmbeddedFiles {
 public:
  constexpr EmbeddedFiles() = default;
  constexpr explicit EmbeddedFiles(std::span<const EmbeddedFile> files) : files_(files) {}

  // Exact, byte-for-byte key match; the stream is decompressed afresh. A
  // missing key or a stream that fails or ends early gives nothing.
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;

  std::span<const EmbeddedFile> files() const { return files_; }

 private:
  std::span<const EmbeddedFile> files_;
};

// Decompresses one whole Brotli stream; nothing when it is corrupt or truncated.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace cadre
