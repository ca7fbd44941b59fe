// The command line handed to rundll32 for an outside address.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cadre/win_cmdline.hpp"

namespace {

void long_address(benchmark::State& state) {
  // A long address with spaces, quotes and backslashes, so that quoting and
  // escaping are both exercised.
  std::u16string address = u"https://ourdin.fr/partage?projet=";
  while (address.size() < 8000) address += u"robe \"été\" \\patron\\ ";
  const std::vector<std::u16string> args = {u"url.dll,FileProtocolHandler", address};
  for (auto _ : state) {
    std::u16string line = cadre::windows_command_line(u"C:\\Windows\\system32\\rundll32.exe", args);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(address.size() * sizeof(char16_t)));
}
BENCHMARK(long_address);

void typical_address(benchmark::State& state) {
  const std::vector<std::u16string> args = {u"url.dll,FileProtocolHandler",
                                            u"https://ourdin.fr/aide/patrons?section=coutures#marges"};
  for (auto _ : state) {
    std::u16string line = cadre::windows_command_line(u"C:\\Windows\\system32\\rundll32.exe", args);
    benchmark::DoNotOptimize(line.data());
  }
}
BENCHMARK(typical_address);

}  // namespace
