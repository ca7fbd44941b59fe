// A page's message through the bridge, from its text to the answer's text:
// a small granted call, and the large and deep messages a hostile page can
// send, refused (decided from the key alone) or granted (read in full).
#include <benchmark/benchmark.h>

#include <string>

#include "cadre/bridge/endpoint.hpp"

cadre::AccessTable ourdin_access_table();

namespace {

using cadre::bridge::Point;
using cadre::bridge::Size;

// Answers every query with a constant and ignores every action, so the timings hold the bridge's
// own work and no windowing system's.
class StillWindow final : public cadre::bridge::Backend {
 public:
  std::string title() const override { return "Ourdin"; }
  cadre::Result<Point> inner_position() const override { return Point{}; }
  cadre::Result<Point> outer_position() const override { return Point{}; }
  Size inner_size() const override { return {1280, 800}; }
  cadre::Result<Size> outer_size() const override { return Size{1280, 830}; }
  double scale_factor() const override { return 1; }
  bool flag(cadre::bridge::WindowFlag) const override { return false; }
  cadre::bridge::Theme theme() const override { return cadre::bridge::Theme::light; }
  cadre::Result<Point> cursor_position() const override { return Point{}; }
  std::optional<cadre::bridge::Monitor> current_monitor() const override { return std::nullopt; }
  std::optional<cadre::bridge::Monitor> primary_monitor() const override { return std::nullopt; }
  std::vector<cadre::bridge::Monitor> monitors() const override { return {}; }
  Point webview_position() const override { return {}; }
  Size webview_size() const override { return {1280, 800}; }
  void set_title(std::string_view) override {}
  void set_maximized(bool) override {}
  void toggle_devtools() override {}
  void close() override {}
  void deliver(std::string_view) override {}
};

std::optional<std::filesystem::path> no_folders(std::string_view, std::string_view) { return std::nullopt; }

const std::string local_page = "cadre://localhost/index.html";
const std::string remote_page = "https://ourdin.fr/app/";

// Builds the wire form, id 1, a newline, then the JSON. `args` is pasted in unescaped, so it must
// already be valid JSON text. The wrapping adds 35 characters, which puts the large message at
// 4194286 bytes, 18 under max_message_size.
std::string with_args(const std::string& args) { return "1\n{\"key\":\"plugin:app|name\",\"args\":" + args + "}"; }

void receive(benchmark::State& state, const std::string& message, const std::string& page, bool ok) {
  // Declaration order matters here: the hub keeps a reference to the context, and the endpoint
  // keeps references to the hub and the window. Destruction runs in reverse, so the endpoint
  // leaves the hub while both still exist.
  cadre::Context context;
  context.config.product_name = "Ourdin";
  context.access = ourdin_access_table();
  cadre::bridge::Hub hub(context, "cadre://localhost", no_folders);
  StillWindow window;
  cadre::bridge::Endpoint main(hub, {"main", "main"}, window);
  const std::string expected = ok ? "\"ok\":true" : "\"ok\":false";
  for (auto _ : state) {
    // The same page stands for both the sender's and the view's address, so the call counts as
    // local exactly when `page` is inside the hub's local origin.
    const std::string answer = main.receive(message, page, page);
    if (answer.find(expected) == std::string::npos) {
      state.SkipWithError("unexpected answer");
      return;
    }
    benchmark::DoNotOptimize(answer);
  }
}

const std::string small = with_args("{}");
// Just under the size limit.
const std::string large = with_args("{\"blob\":\"" + std::string(4 * 1024 * 1024 - 64, 'x') + "\"}");
// The brackets balance, so the JSON is well formed and only its depth, 100000 against
// max_message_depth of 100, is at fault. At about 200 KB it stays well under the size limit.
const std::string deep = with_args("{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}");

BENCHMARK_CAPTURE(receive, small_local, small, local_page, true);
BENCHMARK_CAPTURE(receive, small_remote, small, remote_page, false);
BENCHMARK_CAPTURE(receive, large_remote, large, remote_page, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(receive, large_local, large, local_page, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(receive, deep_remote, deep, remote_page, false);
// Expects a refusal even though the page is local: the key is granted, so the arguments get read
// and the nesting limit stops them.
BENCHMARK_CAPTURE(receive, deep_local, deep, local_page, false)->Unit(benchmark::kMillisecond);

}  // namespace
