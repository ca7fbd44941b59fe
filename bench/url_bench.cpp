// Every navigation, new-window request and download goes through the parser.
#include <benchmark/benchmark.h>

#include <string>

#include "cadre/url.hpp"

namespace {

// `text` must be an address the parser accepts; a failed parse ends the run with an error instead
// of timing the failure path.
void parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto url = cadre::parse_url(text);
    if (!url) {
      state.SkipWithError("the address did not parse");
      return;
    }
    benchmark::DoNotOptimize(url->serialization.data());
  }
}

BENCHMARK_CAPTURE(parse, launcher, std::string("cadre://localhost/index.html"));
BENCHMARK_CAPTURE(parse, app_page, std::string("https://ourdin.fr/app/atelier/projet?id=42#vue-3d"));
BENCHMARK_CAPTURE(parse, mailto, std::string("mailto:contact@ourdin.fr?subject=Bonjour%20%C3%A0%20vous"));
// Upper-case scheme and host, the default port, dot segments, a raw space and a non-ASCII letter.
// Under the URL standard "/app/./a/../b/" comes down to "/app/b/".
BENCHMARK_CAPTURE(parse, unnormalized,
                  std::string("HTTPS://Ourdin.FR:443/app/./a/../b/%7Emodèle.svg?q=1 2#x"));
BENCHMARK_CAPTURE(parse, blob, std::string("blob:https://ourdin.fr/2f1c9a4e-6a0b-4c3e-9b8e-1d2f3a4b5c6d"));

}  // namespace
