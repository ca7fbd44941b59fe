// The access check every page call to the shell goes through: the caller's
// origin from the two addresses, then the table lookup and grant matching.
#include <benchmark/benchmark.h>

#include <string>

#include "cadre/access.hpp"

cadre::AccessTable ourdin_access_table();

namespace {

void check(benchmark::State& state, const std::string& key, const std::string& page, bool expected) {
  const cadre::AccessTable table = ourdin_access_table();
  for (auto _ : state) {
    const cadre::Caller caller{"main", "main", cadre::call_origin(page, page, "cadre://localhost")};
    const auto result = cadre::check_access(table, key, caller);
    if (result.ok() != expected) {
      state.SkipWithError("unexpected answer");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

BENCHMARK_CAPTURE(check, allowed_local, std::string("plugin:app|version"),
                  std::string("cadre://localhost/index.html"), true);
BENCHMARK_CAPTURE(check, refused_local, std::string("plugin:window|set_title"),
                  std::string("cadre://localhost/index.html"), false);
BENCHMARK_CAPTURE(check, refused_remote, std::string("plugin:app|version"),
                  std::string("https://ourdin.fr/app/"), false);

}  // namespace
