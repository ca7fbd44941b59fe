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
  std::size_t size = 0;  // decompressed bytes, recorded when the file was embedded
};

class EmbeddedFiles {
 public:
  constexpr EmbeddedFiles() = default;
  constexpr explicit EmbeddedFiles(std::span<const EmbeddedFile> files) : files_(files) {}

  // Exact, byte-for-byte key match; the stream is decompressed afresh. A
  // missing key, or a stream that fails, ends early or does not decompress
  // to the recorded size, gives nothing.
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;

  std::span<const EmbeddedFile> files() const { return files_; }

 private:
  std::span<const EmbeddedFile> files_;
};

// Decompresses one whole Brotli stream of `size` decompressed bytes; nothing
// when it is corrupt, truncated, followed by other bytes, or of another size.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream,
                                                           std::size_t size);

}  // namespace cadre
