/*
 * Checks who may run which command: access tables are obtained ready generated, resolved from
 * capabilities or built by hand, then check_access is asked about callers that differ in label,
 * origin kind and address. The tests also cover the pieces beneath that decision: label globs,
 * permission names turned into command keys, and the origin worked out from a call's two
 * addresses. Generated tables are compared with a fixture list of keys or with a fresh resolution
 * of the same capabilities. Each test builds its own table, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cadre/access.hpp"
#include "cadre/capability.hpp"
#include "cadre/catalogue.hpp"

// Declared by hand, so they must be kept in step with their definitions: a changed name or
// parameter list fails at link time, but a changed return type may link unnoticed.
cadre::AccessTable ourdin_access_table();
cadre::AccessTable mixed_access_table();

namespace {

const std::string local_page = "ourdin-test://localhost/index.html";
const std::string remote_page = "http://127.0.0.1:18766/app/";

// Gives the web view and its window the same label; cases where the two must differ build the
// Caller directly, web-view label first. The kind is taken as given and never derived from the
// address, so a test can pair a local kind with a remote-looking one.
cadre::Caller caller(std::string_view label, cadre::OriginKind kind, std::string url) {
  return cadre::Caller{label, label, cadre::CallerOrigin{kind, std::move(url)}};
}

// A file that cannot be opened yields an empty list rather than an error, so a user of this list
// has to check its size or compare it with something known to be filled.
std::vector<std::string> fixture_keys() {
  std::ifstream in(OURDIN_SOURCE_DIR "/tests/unit/fixtures/access_keys.txt");
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) keys.push_back(line);
  }
  return keys;
}

// Flattens a table to text so that two can be compared, and a mismatch read, without an equality
// on Grant. A local grant for window main with no web views and no scope becomes "  local
// main,;;". Keys come out in map order, but grants keep their vector order, so two tables holding
// the same grants in another order differ.
std::string describe(const std::map<std::string, std::vector<cadre::Grant>, std::less<>>& map) {
  std::string out;
  auto list = [&out](const std::vector<std::string>& items) {
    for (const auto& item : items) out += item + ",";
    // Closes the list even when it is empty: a window pattern "main" gives "main,;;" and a
    // web-view pattern "main" gives ";main,;", which would otherwise read alike.
    out += ";";
  };
  for (const auto& [key, grants] : map) {
    out += key + "\n";
    for (const auto& grant : grants) {
      out += grant.origin == cadre::OriginKind::local ? "  local " : "  remote " + grant.remote_pattern + " ";
      list(grant.window_patterns);
      list(grant.webview_patterns);
      out += grant.scope ? *grant.scope + "\n" : "\n";
    }
  }
  return out;
}

}  // namespace

TEST(AccessTable, GeneratedByTheToolIsTheTableItsCapabilitiesResolveTo) {
  // Must stay equal to the capabilities the mixed table is generated from; a change on one side
  // alone fails the comparison.
  const cadre::Capability capabilities[] = {
      {"guard", {"tool-*"}, {}, false, {"https://*.example.fr/*"}, {"core:window:deny-title", "core:window:allow-close"}},
      {"pages",
       {"main", "tool-*"},
       {"view"},
       true,
       {"https://*.example.fr/*"},
       {"core:window:allow-title", "core:app:allow-version"}},
  };
  const auto resolved = cadre::resolve_capabilities(capabilities);
  ASSERT_TRUE(resolved) << resolved.error().message;
  const auto generated = mixed_access_table();
  EXPECT_EQ(describe(generated.allow), describe(resolved.value().allow));
  EXPECT_EQ(describe(generated.deny), describe(resolved.value().deny));
  // Two empty tables would also compare equal, so the sizes are pinned: one denied command (title)
  // and three allowed ones (close, title, version). Title stands in both maps.
  EXPECT_EQ(generated.deny.size(), 1u);
  EXPECT_EQ(generated.allow.size(), 3u);
}

TEST(AccessTable, ResolvedFromTheCapabilityHoldsExactlyTheDefaultCommands) {
  const auto table = ourdin_access_table();
  const auto expected = fixture_keys();
  // Catches a fixture that was not found or was cut short before its keys are compared.
  ASSERT_EQ(expected.size(), 92u);
  std::vector<std::string> keys;
  for (const auto& [key, grants] : table.allow) {
    keys.push_back(key);
    // Has to stop the test on failure, since front() on an empty vector is undefined.
    ASSERT_EQ(grants.size(), 1u) << key;
    const auto& grant = grants.front();
    EXPECT_EQ(grant.origin, cadre::OriginKind::local) << key;
    EXPECT_EQ(grant.window_patterns, std::vector<std::string>{"main"}) << key;
    EXPECT_TRUE(grant.webview_patterns.empty()) << key;
    EXPECT_FALSE(grant.scope) << key;
  }
  // Compares order too: the keys come from a sorted map, so the fixture must list them in byte
  // order without duplicates.
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(table.deny.empty());
}

TEST(AccessCheck, ProgramTableAnswersOnlyLocalPagesOfWindowMain) {
  const auto table = ourdin_access_table();
  struct Key {
    std::string key;
    bool granted;
  };
  const Key keys[] = {{"plugin:window|title", true},
                      {"plugin:app|version", true},
                      {"plugin:window|set_title", false},
                      {"plugin:window|close", false},
                      {"plugin:nothing|here", false},
                      {std::string(cadre::channel_data_command), false}};
  for (const auto& [key, granted] : keys) {
    // This key is marked as not granted, yet it is expected to pass from either origin kind and
    // any of the labels, with no grant behind it.
    const bool exempt = key == cadre::channel_data_command;
    for (auto kind : {cadre::OriginKind::local, cadre::OriginKind::remote}) {
      for (std::string_view label : {"main", "main2", ""}) {
        const auto url = kind == cadre::OriginKind::local ? local_page : remote_page;
        const auto result = cadre::check_access(table, key, caller(label, kind, url));
        const bool expect_allowed =
            exempt || (granted && kind == cadre::OriginKind::local && label == "main");
        SCOPED_TRACE(key + " from " + (kind == cadre::OriginKind::local ? "local" : "remote") +
                     " in window \"" + std::string(label) + "\"");
        // Ends the test on a mismatch, because the branches below read value() or error()
        // according to this result.
        ASSERT_EQ(result.ok(), expect_allowed);
        if (result.ok()) {
          // An empty list is therefore not a refusal: the exempt key succeeds with 0 entries, a
          // granted one with its single grant.
          EXPECT_EQ(result.value().size(), exempt ? 0u : 1u);
        } else {
          EXPECT_EQ(result.error().message, "Command " + key + " not allowed by ACL");
        }
      }
    }
  }
}

TEST(AccessCheck, RefusalQuotesTheKeyAsSent) {
  const auto table = ourdin_access_table();
  const auto local = caller("main", cadre::OriginKind::local, local_page);
  // Matching is exact, so another case or a trailing space is refused, and the message repeats the
  // key untouched. The empty key leaves two spaces in a row: "Command  not allowed by ACL".
  for (std::string key : {"plugin:window|set_title", "plugin:window|close", "plugin:window|TITLE",
                          "plugin:window|title ", "", "no pipe at all"}) {
    const auto result = cadre::check_access(table, key, local);
    ASSERT_FALSE(result.ok()) << key;
    EXPECT_EQ(result.error().message, "Command " + key + " not allowed by ACL");
  }
  EXPECT_EQ(cadre::check_access(table, "plugin:window|set_title", local).error().message,
            "Command plugin:window|set_title not allowed by ACL");
}

TEST(AccessCheck, RemoteGrantsWebviewPatternsAndDenyEntries) {
  cadre::AccessTable table;
  // Either grant is enough by itself. The second has no window patterns, and an empty list matches
  // no window instead of all of them: a local caller labelled main is refused below.
  table.allow["plugin:app|name"] = {
      cadre::Grant{cadre::OriginKind::remote, "https://*.example.com/app/*", {"main"}, {}, {}},
      cadre::Grant{cadre::OriginKind::local, {}, {}, {"panel-*"}, {}},
  };
  table.allow["plugin:app|version"] = {cadre::Grant{cadre::OriginKind::local, {}, {"main"}, {}, {}}};
  table.deny["plugin:app|version"] = {cadre::Grant{cadre::OriginKind::local, {}, {"main"}, {}, {}}};

  struct Case {
    std::string key;
    cadre::Caller who;
    bool allowed;
  };
  using cadre::OriginKind;
  // Scheme and host match whatever their case, but the star in the host stays within the host: it
  // does not reach across a slash into the path, and text before an @ does not count as the host.
  // The local kind with a matching https address is refused, since a remote grant serves remote
  // callers only.
  const Case cases[] = {
      {"plugin:app|name", caller("main", OriginKind::remote, "https://shop.example.com/app/x?y#z"), true},
      {"plugin:app|name", caller("main", OriginKind::remote, "HTTPS://Shop.Example.COM/app/"), true},
      {"plugin:app|name", caller("main2", OriginKind::remote, "https://shop.example.com/app/"), false},
      {"plugin:app|name", caller("main", OriginKind::remote, "http://shop.example.com/app/"), false},
      {"plugin:app|name", caller("main", OriginKind::remote, "https://example.com.evil.net/app/"), false},
      {"plugin:app|name", caller("main", OriginKind::remote, "https://evil.net/x.example.com/app/"), false},
      {"plugin:app|name", caller("main", OriginKind::remote, "https://a.example.com@evil.net/app/"), false},
      {"plugin:app|name", caller("main", OriginKind::remote, "https://a.example.com/other/"), false},
      {"plugin:app|name", caller("main", OriginKind::local, "https://a.example.com/app/"), false},
      // web-view label pattern, whatever the window
      {"plugin:app|name", cadre::Caller{"panel-1", "other", {OriginKind::local, local_page}}, true},
      {"plugin:app|name", cadre::Caller{"panel-1", "other", {OriginKind::remote, remote_page}}, false},
      {"plugin:app|name", cadre::Caller{"panel", "other", {OriginKind::local, local_page}}, false},
      // the deny entry wins over the grant
      {"plugin:app|version", caller("main", OriginKind::local, local_page), false},
  };
  for (const auto& [key, who, allowed] : cases) {
    EXPECT_EQ(cadre::check_access(table, key, who).ok(), allowed)
        << key << " webview " << who.webview_label << " window " << who.window_label << " at "
        << who.origin.url;
  }
}

TEST(AccessCheck, GlobMatchesWholeLabels) {
  struct Case {
    std::string_view pattern, text;
    bool match;
  };
  const Case cases[] = {
      {"main", "main", true},   {"main", "main2", false}, {"main", "mai", false},
      {"main", "", false},      {"main*", "main2", true}, {"m?in", "main", true},
      {"?", "é", true},         {"??", "é", false},       {"*", "", true},
      {"", "", true},           {"a*b*c", "aXbYc", true}, {"a*b", "abc", false},
      {"*main", "not-main", true}, {"*.x", "a.b.x", true}, {"a*", "b", false},
  };
  for (const auto& [pattern, text, match] : cases) {
    EXPECT_EQ(cadre::glob_match(pattern, text), match) << pattern << " vs " << text;
  }
}

TEST(Catalogue, PermissionNames) {
  auto window_default = cadre::resolve_permission("core:window:default");
  ASSERT_TRUE(window_default);
  EXPECT_FALSE(window_default->deny);
  EXPECT_EQ(window_default->command_keys.size(), 28u);

  auto all = cadre::resolve_permission("core:default");
  ASSERT_TRUE(all);
  // Vector equality again, so the resolver must also return the keys in the fixture's order.
  EXPECT_EQ(all->command_keys, fixture_keys());

  auto allow = cadre::resolve_permission("core:window:allow-set-title");
  ASSERT_TRUE(allow);
  EXPECT_EQ(allow->command_keys, std::vector<std::string>{"plugin:window|set_title"});
  auto deny = cadre::resolve_permission("core:window:deny-internal-toggle-maximize");
  ASSERT_TRUE(deny);
  EXPECT_TRUE(deny->deny);
  EXPECT_EQ(deny->command_keys, std::vector<std::string>{"plugin:window|internal_toggle_maximize"});

  // Hyphens in a permission name become underscores in the command key, but the underscore form is
  // itself no permission name. A missing prefix or an empty last part resolves to nothing.
  for (auto unknown : {"core:window:allow-fly", "core:window:allow-set_title", "core:nope:default",
                       "window:default", "core:window", "core:window:", "core:", ""}) {
    EXPECT_FALSE(cadre::resolve_permission(unknown)) << unknown;
  }
}

TEST(AccessCheck, CallOriginNeedsBothAddressesLocal) {
  constexpr std::string_view local = "cadre://localhost";
  struct Case {
    std::string_view sender, view;
    cadre::OriginKind kind;
    std::string_view url;
  };
  using cadre::OriginKind;
  const Case cases[] = {
      {"cadre://localhost/index.html", "cadre://localhost/index.html", OriginKind::local,
       "cadre://localhost/index.html"},
      {"cadre://localhost/a.html", "cadre://localhost/b.html#x", OriginKind::local, "cadre://localhost/a.html"},
      // sent by a remote page that the view has since left for a local one
      {"https://app.example/app/", "cadre://localhost/index.html", OriginKind::remote, ""},
      // sent by a local page that the view has since left
      {"cadre://localhost/index.html", "https://app.example/app/", OriginKind::remote, ""},
      {"https://app.example/app/", "https://app.example/app/other", OriginKind::remote,
       "https://app.example/app/"},
      {"https://app.example/app/", "https://elsewhere.example/", OriginKind::remote, ""},
      // look-alikes of the local origin
      {"cadre://localhost.evil/x", "cadre://localhost.evil/x", OriginKind::remote, "cadre://localhost.evil/x"},
      {"cadre://localhost", "cadre://localhost", OriginKind::remote, ""},
      {"http://localhost/index.html", "http://localhost/index.html", OriginKind::remote,
       "http://localhost/index.html"},
      {"", "", OriginKind::remote, ""},
      {"about:blank", "about:blank", OriginKind::remote, ""},
  };
  for (const auto& [sender, view, kind, url] : cases) {
    const auto origin = cadre::call_origin(sender, view, local);
    EXPECT_EQ(origin.kind, kind) << sender << " / " << view;
    EXPECT_EQ(origin.url, url) << sender << " / " << view;
  }
}
