// Choosing a download's name, made on the window's thread before the download
// starts: one existence query per candidate for the first few, then one
// listing of the folder, so the worst case (999 names taken) is the figure
// that matters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <variant>

#include "cadre/url.hpp"
#include "cadre/window.hpp"
#include "download.hpp"

namespace fs = std::filesystem;

namespace {

// A Downloads folder of its own, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / ("ourdin-bench-" + std::to_string(stamp));
    fs::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string name_numbered(int number) {
  return number < 2 ? "patron.pdf" : "patron (" + std::to_string(number) + ").pdf";
}

void choose_name(benchmark::State& state) {
  const int taken = static_cast<int>(state.range(0));
  TemporaryFolder downloads;
  // "patron.pdf", then "patron (2).pdf" up to "patron (taken).pdf".
  for (int number = 1; number <= taken; ++number) {
    std::ofstream(downloads.path() / name_numbered(number)) << "x";
  }
  const fs::path expected = downloads.path() / name_numbered(taken + 1);

  const ourdin::download_handler handler(downloads.path());
  const cadre::Url url = cadre::parse_url("https://ourdin.fr/api/export/patron.pdf").value();
  const fs::path proposal = fs::temp_directory_path() / "patron.pdf";

  for (auto _ : state) {
    cadre::DownloadEvent requested = cadre::DownloadRequested{url, proposal};
    const bool accepted = handler.handle(requested);
    const fs::path destination = std::get<cadre::DownloadRequested>(requested).destination;
    if (!accepted || destination != expected) {
      state.SkipWithError(("unexpected destination " + destination.string()).c_str());
      return;
    }
    // A failed end removes the empty placeholder the name was claimed with,
    // so that every iteration asks the same (and pays for both).
    cadre::DownloadEvent finished = cadre::DownloadFinished{url, destination, false};
    handler.handle(finished);
  }
}
BENCHMARK(choose_name)->ArgName("taken")->Arg(0)->Arg(10)->Arg(999)->Unit(benchmark::kMicrosecond);

}  // namespace
