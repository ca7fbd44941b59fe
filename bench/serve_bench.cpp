// Serving the launcher's embedded files: every request decompresses its file
// afresh, so these figures are what each page load pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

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

// Decompression alone, to tell it from the rest of serving.
void lookup(benchmark::State& state, const std::string& key) {
  std::int64_t bytes = 0;
  for (auto _ : state) {
    auto body = ourdin_assets().lookup(key);
    if (!body) {
      state.SkipWithError("the file is missing");
      return;
    }
    bytes += static_cast<std::int64_t>(body->size());
    benchmark::DoNotOptimize(body->data());
  }
  state.SetBytesProcessed(bytes);
}

BENCHMARK_CAPTURE(lookup, logo_anime_gif, std::string("/logo-anime.gif"));
BENCHMARK_CAPTURE(serve, index_html, std::string("index.html"));
BENCHMARK_CAPTURE(serve, logo_png, std::string("logo.png"));
BENCHMARK_CAPTURE(serve, logo_anime_gif, std::string("logo-anime.gif"));
// An unknown path falls through to the launcher page.
BENCHMARK_CAPTURE(serve, miss_to_launcher, std::string("atelier/inconnu.js"));

}  // namespace
