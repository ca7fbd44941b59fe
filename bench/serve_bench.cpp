// Serving the launcher's embedded files: every request looks its file up and
// decompresses it afresh, so these figures are what each page load pays.
// Each file's bare Brotli decode of the same stream, into a buffer allocated
// once, is its reference: the difference is what serving adds.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cadre/embedded.hpp"
#include "cadre/serve.hpp"

const cadre::EmbeddedFiles& ourdin_assets();

namespace {

// The origin the GTK backend serves embedded content from.
constexpr std::string_view origin = "cadre://localhost";

void serve(benchmark::State& state, const std::string& path) {
  const std::string url = std::string(origin) + "/" + path;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    cadre::Response response = cadre::serve_embedded(ourdin_assets(), url, origin);
    if (response.status != 200 || response.body.empty()) {
      state.SkipWithError("the request was not served");
      return;
    }
    bytes += static_cast<std::int64_t>(response.body.size());
    benchmark::DoNotOptimize(response.body.data());
  }
  state.SetBytesProcessed(bytes);
}

// The stream of one embedded file, and its decompressed size.
struct Stream {
  std::span<const std::uint8_t> bytes;
  std::size_t size = 0;
};
Stream stream_of(const std::string& path) {
  for (const cadre::EmbeddedFile& file : ourdin_assets().files()) {
    if (file.key == "/" + path) return {file.brotli, file.size};
  }
  return {};
}

void bare_decode(benchmark::State& state, const std::string& path) {
  const Stream stream = stream_of(path);
  if (stream.bytes.empty()) {
    state.SkipWithError("the file is missing");
    return;
  }
  std::vector<std::uint8_t> out(stream.size);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(stream.bytes.size(), stream.bytes.data(), &size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
      state.SkipWithError("the stream did not decode");
      return;
    }
    bytes += static_cast<std::int64_t>(size);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(bytes);
}

// The same decode into a buffer of its own each time, as a served file
// needs (the web view keeps it): the cost of fresh memory, page faults
// included, told apart from the decoding.
void bare_decode_fresh_buffer(benchmark::State& state, const std::string& path) {
  const Stream stream = stream_of(path);
  if (stream.bytes.empty()) {
    state.SkipWithError("the file is missing");
    return;
  }
  for (auto _ : state) {
    std::vector<std::uint8_t> out(stream.size);
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(stream.bytes.size(), stream.bytes.data(), &size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
      state.SkipWithError("the stream did not decode");
      return;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(serve, index.html, std::string("index.html"));
BENCHMARK_CAPTURE(bare_decode, index.html, std::string("index.html"));
BENCHMARK_CAPTURE(serve, logo.png, std::string("logo.png"));
BENCHMARK_CAPTURE(bare_decode, logo.png, std::string("logo.png"));
BENCHMARK_CAPTURE(serve, logo-anime.gif, std::string("logo-anime.gif"));
BENCHMARK_CAPTURE(bare_decode, logo-anime.gif, std::string("logo-anime.gif"));
BENCHMARK_CAPTURE(bare_decode_fresh_buffer, logo-anime.gif, std::string("logo-anime.gif"));
// An unknown path falls through to the launcher page.
BENCHMARK_CAPTURE(serve, miss_to_launcher, std::string("atelier/inconnu.js"));

}  // namespace
