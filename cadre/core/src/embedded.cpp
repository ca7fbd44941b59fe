#include "cadre/embedded.hpp"

#include <brotli/decode.h>

#include <memory>

namespace cadre {

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  // The buffer starts at the stored size and grows as needed.
  std::vector<std::uint8_t> out(stream.size() < 64 ? 64 : stream.size());
  std::size_t written = 0;
  const std::uint8_t* next_in = stream.data();
  std::size_t avail_in = stream.size();
  while (true) {
    std::uint8_t* next_out = out.data() + written;
    std::size_t avail_out = out.size() - written;
    BrotliDecoderResult r = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in,
                                                          &avail_out, &next_out, nullptr);
    written = static_cast<std::size_t>(next_out - out.data());
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the entry is not one stream.
        if (avail_in != 0) return std::nullopt;
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

std::optional<std::vector<std::uint8_t>> EmbeddedFiles::lookup(std::string_view key) const {
  for (const EmbeddedFile& file : files_) {
    if (file.key == key) return brotli_decompress(file.brotli);
  }
  return std::nullopt;
}

}  // namespace cadre
