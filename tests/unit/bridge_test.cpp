// The page bridge without a web view: messages in, answers and events out,
// through a backend that records what it is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadre/bridge/endpoint.hpp"
#include "cadre/catalogue.hpp"

// Defined elsewhere and linked in, so the name and parameters here must match that definition or
// the link fails.
cadre::AccessTable ourdin_access_table();

namespace {

using cadre::bridge::Endpoint;
using cadre::bridge::Hub;

// Handed to each Hub as the origin of local pages. local_page is built from it, so the two cannot
// drift apart.
constexpr const char* local_origin = "cadre-test://localhost";
const std::string local_page = std::string(local_origin) + "/index.html";
const std::string remote_page = "https://app.example/app/";

// Stands in for the platform window. Its fixed answers differ from one another (inner width 1280,
// outer width 1282), so a command wired to the wrong query shows up in the expected text. Requests
// that change something are recorded, or fail the test when no page should be able to cause them.
class FakeWindow final : public cadre::bridge::Backend {
 public:
  std::vector<std::string> delivered;
  std::vector<bool> maximized_calls;
  // Set by the tests themselves; set_maximized() records the request and leaves this as it is.
  bool maximized = false;

  std::string title() const override { return "Ourdin"; }
  // Fails on purpose, to show how an error from the platform becomes the text of a failed answer.
  cadre::Result<cadre::bridge::Point> inner_position() const override { return cadre::Error{"the window is not shown"}; }
  cadre::Result<cadre::bridge::Point> outer_position() const override { return cadre::bridge::Point{10, 20}; }
  cadre::bridge::Size inner_size() const override { return {1280, 800}; }
  cadre::Result<cadre::bridge::Size> outer_size() const override { return cadre::bridge::Size{1282, 830}; }
  double scale_factor() const override { return 1.5; }
  // Reports resizable as true and, apart from maximized, the other flags as false.
  bool flag(cadre::bridge::WindowFlag which) const override {
    if (which == cadre::bridge::WindowFlag::maximized) return maximized;
    return which == cadre::bridge::WindowFlag::resizable;
  }
  cadre::bridge::Theme theme() const override { return cadre::bridge::Theme::dark; }
  cadre::Result<cadre::bridge::Point> cursor_position() const override { return cadre::Error{"there is no pointer"}; }
  std::optional<cadre::bridge::Monitor> current_monitor() const override { return screen(); }
  std::optional<cadre::bridge::Monitor> primary_monitor() const override { return screen(); }
  std::vector<cadre::bridge::Monitor> monitors() const override { return {screen()}; }
  cadre::bridge::Point webview_position() const override { return {0, 0}; }
  cadre::bridge::Size webview_size() const override { return {1280, 800}; }
  // Reaching this means that a refused command got past the access check, so it fails the test at
  // once.
  void set_title(std::string_view) override { ADD_FAILURE() << "set_title is never granted"; }
  void set_maximized(bool value) override { maximized_calls.push_back(value); }
  void toggle_devtools() override {}
  void close() override { ADD_FAILURE() << "close is never granted"; }
  // Copies the text, since a string_view need not stay valid after the call returns.
  void deliver(std::string_view text) override { delivered.emplace_back(text); }

 private:
  // The work area is 40 units shorter than the screen (1040 against 1080), so an answer that mixes
  // up the two is noticed. One screen serves as current, primary and sole monitor.
  static cadre::bridge::Monitor screen() {
    return cadre::bridge::Monitor{"Screen", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1};
  }
};

// Knows a single folder name and puts the identifier into the path, so the expected
// "/data/app.example.app/y" also proves that the configured identifier was passed on. Other names
// give nullopt.
std::optional<std::filesystem::path> fake_folders(std::string_view name, std::string_view identifier) {
  if (name == "appLocalData") return std::filesystem::path("/data") / std::string(identifier);
  return std::nullopt;
}

// Combines made-up configuration with the program's real access table, so tests using it see the
// grants that the program ships with.
cadre::Context program_context() {
  cadre::Context context;
  context.config.product_name = "Ourdin";
  context.config.identifier = "app.example.app";
  context.access = ourdin_access_table();
  return context;
}

// Opens and closes the given number of arrays: a depth of 3 gives "[[[]]]".
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Builds a message as the endpoint expects it: the call's number, a line break, then the JSON
// object. Key and arguments are pasted in without escaping, which lets tests send broken JSON. The
// key comes before the arguments, and the cases about refusal before parsing depend on that order.
std::string call(std::string_view key, std::string_view args) {
  return "1\n{\"key\":\"" + std::string(key) + "\",\"args\":" + std::string(args) + "}";
}

// A path as the platform writes it, as a JSON string.
std::string path_json(std::string path) {
  std::string out = "\"";
  for (char c : path) {
    // Where the separator is a backslash, a slash becomes two of them, the JSON escape for one.
    // Nothing else is escaped, so paths given here must not contain quotes or backslashes.
    if (c == '/' && std::filesystem::path::preferred_separator != '/') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Answers are compared as text, so the order of the fields and the absence of spaces matter in
// this helper and the next two.
std::string answer(std::string_view value) { return "{\"id\":1,\"ok\":true,\"value\":" + std::string(value) + "}"; }
std::string refused(std::string_view key) {
  return "{\"error\":\"Command " + std::string(key) + " not allowed by ACL\",\"id\":1,\"ok\":false}";
}
// The error must already be escaped for JSON. The id is pasted as raw JSON, so "null" stands for a
// call whose number could not be read.
std::string failed(std::string_view error, std::string_view id = "1") {
  return "{\"error\":\"" + std::string(error) + "\",\"id\":" + std::string(id) + ",\"ok\":false}";
}

// The backslashes are part of the value, because the quotes around key appear escaped inside the
// JSON answer.
const std::string malformed_shape = "malformed message: expected an object with a string \\\"key\\\"";
const std::string too_deep = "malformed message: nested more than 100 levels deep";

// One message with the two addresses that decide its origin: the page that sent it and the page
// the view shows now. The expected text is the complete answer, and the name identifies the case
// when it fails.
struct Case {
  const char* name;
  std::string message;
  std::string sender;
  std::string view;
  std::string expected;
};

TEST(Bridge, AnswersEachMessageFromItsKeyOriginAndArguments) {
  const cadre::Context context = program_context();
  Hub hub(context, local_origin, fake_folders);
  FakeWindow window;
  // The first label names the web view and the second its window; here they are equal.
  Endpoint main(hub, {"main", "main"}, window);
  const std::string local = local_page;
  const std::string remote = remote_page;
  // {"key":...,"args":{"payload": <arrays>}} nests the arrays two levels down.
  const std::string at_limit = call("plugin:event|emit", "{\"event\":\"e\",\"payload\":" + nested_arrays(98) + "}");
  // The outer object and "args" take two levels, so 98 arrays reach the limit of 100 exactly and
  // 99 arrays make 101, one too many.
  const std::string past_limit = call("plugin:event|emit", "{\"event\":\"e\",\"payload\":" + nested_arrays(99) + "}");
  // With the key in front, a remote sender can be refused before the arguments are read. A local
  // sender is granted the key, so its arguments are parsed and hit the depth limit.
  const std::string hostile = call("plugin:app|name", "{\"a\":" + nested_arrays(100000) + "}");
  // With the key at the end, the nesting is met before the key is known, so even a remote sender
  // gets the depth error instead of a refusal.
  const std::string hostile_key_last = "1\n{\"args\":{\"a\":" + nested_arrays(100000) + "},\"key\":\"plugin:app|name\"}";
  // The string alone has 4194304 characters, exactly the limit, so the text around it pushes the
  // message over.
  const std::string oversized = call("plugin:app|name", "{\"blob\":\"" + std::string(4 * 1024 * 1024, 'x') + "\"}");

  // The order of the checks shows in the answers. A refused key hides broken arguments, as with
  // window|close, while a granted key reports them. A bad call number is answered with a null id.
  // The monitor covers x from 0 up to but not including 1920, so 1919 finds it and 1920 gives
  // null.
  const std::vector<Case> cases = {
      // One allowed call of each group.
      {"app", call("plugin:app|name", "{}"), local, local, answer("\"Ourdin\"")},
      {"path", call("plugin:path|join", "{\"paths\":[\"a\",\"b/../c\",\"d.txt\"]}"), local, local,
       answer(path_json("a/c/d.txt"))},
      {"folder", call("plugin:path|resolve_directory", "{\"directory\":\"appLocalData\",\"path\":\"x/../y\"}"),
       local, local, answer(path_json("/data/app.example.app/y"))},
      {"window", call("plugin:window|outer_size", "{}"), local, local, answer("{\"height\":830.0,\"width\":1282.0}")},
      {"monitor", call("plugin:window|monitor_from_point", "{\"x\":1919,\"y\":0}"), local, local,
       answer("{\"name\":\"Screen\",\"position\":{\"x\":0.0,\"y\":0.0},\"scaleFactor\":1.0,"
              "\"size\":{\"height\":1080.0,\"width\":1920.0},\"workArea\":{\"position\":{\"x\":0.0,\"y\":0.0},"
              "\"size\":{\"height\":1040.0,\"width\":1920.0}}}")},
      {"off every monitor", call("plugin:window|monitor_from_point", "{\"x\":1920,\"y\":0}"), local, local,
       answer("null")},
      {"webview", call("plugin:webview|get_all_webviews", "{}"), local, local,
       answer("[{\"label\":\"main\",\"windowLabel\":\"main\"}]")},
      {"event", call("plugin:event|emit", "{\"event\":\"nobody-listens\"}"), local, local, answer("null")},
      {"platform error", call("plugin:window|inner_position", "{}"), local, local, failed("the window is not shown")},
      {"other window", call("plugin:window|title", "{\"label\":\"main2\"}"), local, local,
       failed("no window with label \\\"main2\\\"")},
      {"creates none", call("plugin:menu|new", "{}"), local, local, failed("this program creates no menus")},
      {"exempt", "1\n{\"key\":\"plugin:__cadre|fetch_channel_data\"}", remote, remote,
       failed("there is no channel data to fetch")},
      // Origin: local only when both addresses are local pages.
      {"remote page", call("plugin:app|name", "{}"), remote, remote, refused("plugin:app|name")},
      {"remote sender, local view", call("plugin:app|name", "{}"), remote, local, refused("plugin:app|name")},
      {"local sender, remote view", call("plugin:app|name", "{}"), local, remote, refused("plugin:app|name")},
      {"sender gone", call("plugin:app|name", "{}"), "", local, refused("plugin:app|name")},
      {"local look-alike", call("plugin:app|name", "{}"), "cadre-test://localhost.example/index.html",
       "cadre-test://localhost.example/index.html", refused("plugin:app|name")},
      {"unknown key", call("plugin:window|no_such_command", "{}"), local, local,
       refused("plugin:window|no_such_command")},
      {"not granted", call("plugin:window|set_title", "{\"value\":\"x\"}"), local, local,
       refused("plugin:window|set_title")},
      {"refused before its arguments are read", call("plugin:window|close", "{\"a\":[[[[ not json"), local, local,
       refused("plugin:window|close")},
      // Malformed messages.
      {"array", "1\n[\"plugin:app|name\"]", local, local, failed(malformed_shape)},
      {"string", "1\n\"plugin:app|name\"", local, local, failed(malformed_shape)},
      {"no key", "1\n{\"args\":{}}", local, local, failed(malformed_shape)},
      {"key in args only", "1\n{\"args\":{\"key\":\"plugin:app|name\"}}", local, local, failed(malformed_shape)},
      {"key a number", "1\n{\"key\":42}", local, local, failed("malformed message: the command key must be a string")},
      {"key an object", "1\n{\"key\":{\"k\":\"plugin:app|name\"}}", local, local,
       failed("malformed message: the command key must be a string")},
      {"args a string", call("plugin:window|title", "\"not an object\""), local, local,
       failed("malformed message: the arguments must be an object")},
      {"args an array", call("plugin:window|title", "[1,2]"), local, local,
       failed("malformed message: the arguments must be an object")},
      {"not JSON", "1\nnot json", local, local, failed("malformed message: not valid JSON")},
      {"empty", "1\n", local, local, failed("malformed message: not valid JSON")},
      {"cut short after the key", call("plugin:app|name", "{\"a\":"), local, local,
       failed("malformed message: not valid JSON")},
      {"trailing text", call("plugin:app|name", "{}") + " x", local, local, failed("malformed message: not valid JSON")},
      {"invalid UTF-8", call("plugin:app|name", "{\"a\":\"\xff\"}"), local, local,
       failed("malformed message: not valid JSON")},
      {"no call number", "{\"key\":\"plugin:app|name\"}", local, local,
       failed("malformed message: it must start with the call's number and a line break", "null")},
      {"call number not a number", "x\n{\"key\":\"plugin:app|name\"}", local, local,
       failed("malformed message: it must start with the call's number and a line break", "null")},
      {"wrong argument type", call("plugin:path|join", "{\"paths\":5}"), local, local,
       failed("invalid argument \\\"paths\\\": expected an array of strings")},
      {"wrong item type", call("plugin:path|basename", "{\"path\":{}}"), local, local,
       failed("invalid argument \\\"path\\\": expected a string")},
      {"bad event name", call("plugin:event|emit", "{\"event\":\"a b\"}"), local, local,
       failed("invalid event name \\\"a b\\\": use letters, digits and the characters - / : _")},
      // Depth and size.
      {"deep at the limit", at_limit, local, local, answer("null")},
      {"deep past the limit", past_limit, local, local, failed(too_deep)},
      {"100,000 arrays, local", hostile, local, local, failed(too_deep)},
      {"100,000 arrays, remote", hostile, remote, remote, refused("plugin:app|name")},
      {"100,000 arrays before the key, remote", hostile_key_last, remote, remote, failed(too_deep)},
      {"oversized", oversized, local, local, failed("the message is too large (more than 4194304 bytes)")},
  };
  // The cases share one endpoint, so none of them may leave behind state that changes a later
  // answer; a new case that registers a listener would.
  for (const Case& c : cases) {
    EXPECT_EQ(main.receive(c.message, c.sender, c.view), c.expected) << c.name;
  }
  // The emit cases ran without a listener, so they were answered but delivered nothing.
  EXPECT_TRUE(window.delivered.empty());
}

// Paths go in and come back as UTF-8 whatever the system's code page: a
// user folder with an accent, names with accents, Japanese (outside the
// Western code pages) and a character outside the Basic Multilingual Plane.
TEST(Bridge, PathCommandsKeepUnicodeNames) {
  cadre::Context context = program_context();
  // Leaves the identifier unused, which is why it is absent from the expected path.
  const auto folders = [](std::string_view name, std::string_view) -> std::optional<std::filesystem::path> {
    // In C++20 a u8 literal has its own character type, which makes the path read it as UTF-8
    // instead of the system's narrow encoding. The escapes keep this literal independent of the
    // source file's encoding.
    if (name == "appLocalData") return std::filesystem::path(u8"/Users/Zo\u00EB/\u65E5\u672C");
    return std::nullopt;
  };
  Hub hub(context, local_origin, folders);
  FakeWindow window;
  Endpoint main(hub, {"main", "main"}, window);
  // Several inputs also contain steps to be folded away: "été/x/../😀.pdf" loses "x/.." and becomes
  // "été/😀.pdf", so normalising is checked together with the encoding.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {call("plugin:path|resolve_directory", "{\"directory\":\"appLocalData\",\"path\":\"été/x/../😀.pdf\"}"),
       answer(path_json("/Users/Zoë/日本/été/😀.pdf"))},
      {call("plugin:path|join", "{\"paths\":[\"Zoë\",\"été\",\"日本.pdf\"]}"), answer(path_json("Zoë/été/日本.pdf"))},
      {call("plugin:path|normalize", "{\"path\":\"Zoë/./été/../日本\"}"), answer(path_json("Zoë/日本"))},
      // The parent keeps the separators it was given.
      {call("plugin:path|dirname", "{\"path\":\"/Zoë/été.pdf\"}"), answer("\"/Zoë\"")},
      {call("plugin:path|basename", "{\"path\":\"/Zoë/été.pdf\",\"ext\":\".pdf\"}"), answer("\"été\"")},
      {call("plugin:path|extname", "{\"path\":\"/Zoë/日本.😀\"}"), answer("\".😀\"")},
      {call("plugin:path|is_absolute", "{\"path\":\"日本/été\"}"), answer("false")},
  };
  for (const auto& [message, expected] : cases) {
    EXPECT_EQ(main.receive(message, local_page, local_page), expected) << message;
  }
}

TEST(Bridge, ToggleMaximizeAsksTheWindowForTheOtherState) {
  const cadre::Context context = program_context();
  Hub hub(context, local_origin, fake_folders);
  FakeWindow window;
  Endpoint main(hub, {"main", "main"}, window);
  const std::string toggle = call("plugin:window|internal_toggle_maximize", "{}");
  EXPECT_EQ(main.receive(toggle, local_page, local_page), answer("null"));
  // The fake does not change state by itself, so the test plays the platform's part before asking
  // again.
  window.maximized = true;
  EXPECT_EQ(main.receive(toggle, local_page, local_page), answer("null"));
  // The first toggle found the window not maximized and asked for true; the second found it
  // maximized and asked for false.
  EXPECT_EQ(window.maximized_calls, (std::vector<bool>{true, false}));
  // A refused toggle asks nothing.
  EXPECT_EQ(main.receive(toggle, remote_page, remote_page), refused("plugin:window|internal_toggle_maximize"));
  // The count is still two, so the refusal came before the window was asked.
  EXPECT_EQ(window.maximized_calls.size(), 2u);
}

// Three web views whose pages may all use events.
class BridgeEvents : public ::testing::Test {
 protected:
  // Runs after hub_ and the endpoints have been built, so the tests rely on hub_ seeing grants
  // added to context_ later. context_ starts out empty, which makes these four event commands the
  // only granted ones, for windows of whatever label.
  BridgeEvents() {
    for (auto name : {"listen", "unlisten", "emit", "emit_to"}) {
      context_.access.allow[cadre::command_key("event", name)].push_back(
          cadre::Grant{cadre::OriginKind::local, {}, {"*"}, {}, std::nullopt});
    }
  }

  // Uses the local page as both sender and view, so the origin is local and the tests here depend
  // on event routing alone.
  std::string send(Endpoint& from, std::string_view key, std::string_view args) {
    return from.receive(call(key, args), local_page, local_page);
  }

  // The order of these members matters: the hub is built from the context, and the endpoints from
  // the hub and their windows. Destruction runs in reverse, so the endpoints go while the hub and
  // the windows still exist.
  cadre::Context context_;
  Hub hub_{context_, local_origin, fake_folders};
  FakeWindow main_window_, other_window_, third_window_;
  Endpoint main_{hub_, {"main", "main"}, main_window_};
  Endpoint other_{hub_, {"other", "other"}, other_window_};
  Endpoint third_{hub_, {"third", "third"}, third_window_};
};

TEST_F(BridgeEvents, EmitReachesEveryListenerAndEmitToOnlyThoseOfOrForTheTarget) {
  // The answer is the listener's id, numbered from 1 across the whole hub and not per web view. It
  // is separate from the handler number 7, which the page chose.
  EXPECT_EQ(send(main_, "plugin:event|listen", "{\"event\":\"probe\",\"handler\":7}"), answer("1"));
  // Listens in "other" for events aimed at the window "main", so an emit_to for "main" has to
  // reach it as well.
  EXPECT_EQ(send(other_, "plugin:event|listen",
                 "{\"event\":\"probe\",\"target\":{\"kind\":\"Window\",\"label\":\"main\"},\"handler\":9}"),
            answer("2"));
  EXPECT_EQ(send(third_, "plugin:event|listen", "{\"event\":\"probe\",\"handler\":3}"), answer("3"));
  EXPECT_EQ(send(third_, "plugin:event|listen", "{\"event\":\"other-event\",\"handler\":4}"), answer("4"));

  // Sent by the third view, which listens for "probe" itself but is not the target, so it must
  // receive nothing.
  EXPECT_EQ(send(third_, "plugin:event|emit_to", "{\"event\":\"probe\",\"target\":\"main\",\"payload\":{\"n\":1}}"),
            answer("null"));
  // "callback" carries the page's handler number and "id" the listener's id, so swapping the two
  // would show here as 1 and 7.
  EXPECT_EQ(main_window_.delivered,
            std::vector<std::string>{"{\"callback\":7,\"payload\":{\"event\":\"probe\",\"id\":1,\"payload\":{\"n\":1}}}"});
  EXPECT_EQ(other_window_.delivered,
            std::vector<std::string>{"{\"callback\":9,\"payload\":{\"event\":\"probe\",\"id\":2,\"payload\":{\"n\":1}}}"});
  EXPECT_TRUE(third_window_.delivered.empty());

  // A plain emit goes to the three "probe" listeners, including the sender's own and the one
  // registered for a target.
  EXPECT_EQ(send(main_, "plugin:event|emit", "{\"event\":\"probe\",\"payload\":[\"all\"]}"), answer("null"));
  EXPECT_EQ(main_window_.delivered.size(), 2u);
  EXPECT_EQ(other_window_.delivered.size(), 2u);
  // Just one delivery: handler 4 of the same view listens for another event and stays silent.
  EXPECT_EQ(third_window_.delivered,
            std::vector<std::string>{"{\"callback\":3,\"payload\":{\"event\":\"probe\",\"id\":3,\"payload\":[\"all\"]}}"});

  // An unknown target is no error; the call is answered with null and nothing is delivered.
  EXPECT_EQ(send(main_, "plugin:event|emit_to", "{\"event\":\"probe\",\"target\":\"nobody\"}"), answer("null"));
  // Two each for main and other and one for third, as before the last call.
  EXPECT_EQ(main_window_.delivered.size() + other_window_.delivered.size() + third_window_.delivered.size(), 5u);
}

TEST_F(BridgeEvents, UnlistenAndANewDocumentStopDeliveries) {
  EXPECT_EQ(send(main_, "plugin:event|listen", "{\"event\":\"probe\",\"handler\":7}"), answer("1"));
  EXPECT_EQ(send(other_, "plugin:event|listen", "{\"event\":\"probe\",\"handler\":9}"), answer("2"));
  // Names the listener by the id that listen returned, not by its handler number.
  EXPECT_EQ(send(main_, "plugin:event|unlisten", "{\"event\":\"probe\",\"eventId\":1}"), answer("null"));
  // A new document has none of the old page's handlers, so the listeners of this web view must go
  // without an unlisten from the page.
  other_.document_changed();
  EXPECT_EQ(send(third_, "plugin:event|emit", "{\"event\":\"probe\"}"), answer("null"));
  // The emit found no listener left: one was removed by its id, the other by the change of
  // document.
  EXPECT_TRUE(main_window_.delivered.empty());
  EXPECT_TRUE(other_window_.delivered.empty());
}

TEST_F(BridgeEvents, AGoneWebViewIsNoLongerATarget) {
  {
    FakeWindow gone_window;
    // Declared after its window, so it is destroyed first and does not outlive the backend it
    // refers to.
    Endpoint gone(hub_, {"gone", "gone"}, gone_window);
    EXPECT_EQ(send(gone, "plugin:event|listen", "{\"event\":\"probe\",\"handler\":1}"), answer("1"));
  }
  // The listener registered in the block has to be gone with its endpoint; delivering to it now
  // would reach a destroyed window.
  EXPECT_EQ(send(main_, "plugin:event|emit", "{\"event\":\"probe\"}"), answer("null"));
  EXPECT_EQ(hub_.find("gone"), nullptr);
  // The three endpoints of the fixture remain, so the departure removed no other entry.
  EXPECT_EQ(hub_.endpoints().size(), 3u);
}

}  // namespace
