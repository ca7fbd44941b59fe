// The page bridge's message handling with the access check. Input:
// "<sender address>\0<view address>\0<message>"; without two NULs, the whole
// input is the message from a local page. Every message is also sent from a
// remote page. Properties: nothing crashes at any depth or size; every
// answer is a JSON object for the message's call number; a call is answered
// with success only when both addresses are local pages; a call that is not
// local changes nothing and delivers nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cadre/bridge/endpoint.hpp"
#include "cadre/catalogue.hpp"
#include "fuzz_check.hpp"

namespace {

using cadre::bridge::Point;
using cadre::bridge::Size;

constexpr std::string_view local_origin = "cadre://localhost";
constexpr std::string_view local_page = "cadre://localhost/index.html";
constexpr std::string_view remote_page = "https://app.example/app/";

// Counts what it is asked to do; answers every question.
class CountingWindow final : public cadre::bridge::Backend {
 public:
  int actions = 0;

  std::string title() const override { return "Title"; }
  cadre::Result<Point> inner_position() const override { return Point{1, 2}; }
  cadre::Result<Point> outer_position() const override { return cadre::Error{"the window is not shown"}; }
  Size inner_size() const override { return {800, 600}; }
  cadre::Result<Size> outer_size() const override { return Size{802, 630}; }
  double scale_factor() const override { return 2; }
  bool flag(cadre::bridge::WindowFlag which) const override {
    return which == cadre::bridge::WindowFlag::resizable;
  }
  cadre::bridge::Theme theme() const override { return cadre::bridge::Theme::light; }
  cadre::Result<Point> cursor_position() const override { return Point{5, 5}; }
  std::optional<cadre::bridge::Monitor> current_monitor() const override { return std::nullopt; }
  std::optional<cadre::bridge::Monitor> primary_monitor() const override { return screen(); }
  std::vector<cadre::bridge::Monitor> monitors() const override { return {screen(), screen()}; }
  Point webview_position() const override { return {0, 0}; }
  Size webview_size() const override { return {800, 600}; }
  void set_title(std::string_view) override { ++actions; }
  void set_maximized(bool) override { ++actions; }
  void toggle_devtools() override { ++actions; }
  void close() override { ++actions; }
  void deliver(std::string_view text) override {
    FUZZ_CHECK(nlohmann::json::accept(text), "a delivery is JSON");
    ++actions;
  }

 private:
  static cadre::bridge::Monitor screen() { return {"Screen", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1}; }
};

std::optional<std::filesystem::path> folders(std::string_view name, std::string_view identifier) {
  if (name == "home") return std::filesystem::path("/home/user");
  if (name == "appData") return std::filesystem::path("/data") / std::string(identifier);
  return std::nullopt;
}

// Every command the shell offers, granted to local pages of window "main".
const cadre::Context& context() {
  static const cadre::Context context = [] {
    cadre::Context c;
    c.config.product_name = "Product";
    c.config.identifier = "app.example.product";
    for (const auto& group : cadre::command_catalogue()) {
      for (const auto* commands : {&group.default_commands, &group.other_commands}) {
        for (auto name : *commands) {
          c.access.allow[cadre::command_key(group.name, name)].push_back(
              cadre::Grant{cadre::OriginKind::local, {}, {"main"}, {}, std::nullopt});
        }
      }
    }
    return c;
  }();
  return context;
}

bool is_local(std::string_view address) {
  return address.size() > local_origin.size() && address.starts_with(local_origin) &&
         address[local_origin.size()] == '/';
}

// The call number the message starts with, as the bridge must echo it.
nlohmann::json expected_id(std::string_view message) {
  const auto cut = message.find('\n');
  if (cut == std::string_view::npos || cut == 0 || cut > 15) return nullptr;
  std::int64_t id = 0;
  for (char c : message.substr(0, cut)) {
    if (c < '0' || c > '9') return nullptr;
    id = id * 10 + (c - '0');
  }
  return id;
}

// An error a call that is not local may get: refused, or unreadable before
// its key; the exempt command is refused by the shell itself.
bool is_refusal(const std::string& error) {
  return (error.starts_with("Command ") && error.ends_with(" not allowed by ACL")) ||
         error.starts_with("malformed message") || error.starts_with("the message is too large") ||
         error == "there is no channel data to fetch";
}

void send(std::string_view message, std::string_view sender, std::string_view view) {
  cadre::bridge::Hub hub(context(), std::string(local_origin), folders);
  CountingWindow window, other_window;
  cadre::bridge::Endpoint main(hub, {"main", "main"}, window);
  cadre::bridge::Endpoint other(hub, {"other", "other"}, other_window);
  // A listener in each view, so that an emit that gets through is seen.
  const std::string listen = "1\n{\"key\":\"plugin:event|listen\",\"args\":{\"event\":\"e\",\"handler\":1}}";
  main.receive(listen, local_page, local_page);

  const std::string answer_text = main.receive(message, sender, view);
  const auto answer = nlohmann::json::parse(answer_text, nullptr, false);
  FUZZ_CHECK(answer.is_object(), "the answer is a JSON object");
  FUZZ_CHECK(answer.contains("id") && answer["id"] == expected_id(message), "the answer carries the call number");
  FUZZ_CHECK(answer.contains("ok") && answer["ok"].is_boolean(), "the answer says whether the call succeeded");
  if (is_local(sender) && is_local(view)) return;
  FUZZ_CHECK(answer["ok"] == false, "a call that is not local fails");
  FUZZ_CHECK(answer["error"].is_string() && is_refusal(answer["error"].get<std::string>()),
             "a call that is not local is refused");
  FUZZ_CHECK(window.actions == 0 && other_window.actions == 0, "a call that is not local changes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view sender = local_page;
  std::string_view view = local_page;
  std::string_view message = input;
  const auto first = input.find('\0');
  const auto second = first == std::string_view::npos ? first : input.find('\0', first + 1);
  if (second != std::string_view::npos) {
    sender = input.substr(0, first);
    view = input.substr(first + 1, second - first - 1);
    message = input.substr(second + 1);
  }
  send(message, sender, view);
  send(message, remote_page, remote_page);
  send(message, remote_page, local_page);
  return 0;
}
