#include "cadre/embedded.hpp"

#include <brotli/decode.h>

#include <memory>

namespace cadre {

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream,
                                                           std::size_t size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  // Knowing the size, the output is allocated once and decoded in one call:
  // growing it as the stream goes doubles the cost of a large file, most of
  // it in copying and in faulting in fresh pages.
  std::vector<std::uint8_t> out(size);
  const std::uint8_t* next_in = stream.data();
  std::size_t avail_in = stream.size();
  std::uint8_t* next_out = out.data();
  std::size_t avail_out = out.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
  // Anything but the whole stream filling the whole buffer (more output
  // wanted, more input wanted, bytes after the stream's end, an error) means
  // the entry is not what was embedded.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0 || avail_out != 0) return std::nullopt;
  return out;
}

std::optional<std::vector<std::uint8_t>> EmbeddedFiles::lookup(std::string_view key) const {
  for (const EmbeddedFile& file : files_) {
    if (file.key == key) return brotli_decompress(file.brotli, file.size);
  }
  return std::nullopt;
}

}  // namespace cadre
