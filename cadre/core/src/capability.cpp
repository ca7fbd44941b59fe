/*
 * Turns the declared capabilities into an access table with two maps, allow and deny, from command
 * key to the grants that apply. Each capability is first checked, then expanded into grants for
 * its origins, and these are filed under every key its permissions resolve to. The first mistake
 * ends the work with an error naming the capability, so a caller never gets a half-filled table.
 */
#include "cadre/capability.hpp"

#include <algorithm>

#include "cadre/catalogue.hpp"

namespace cadre {
namespace {

bool same_grant(const Grant& a, const Grant& b) {
  return a.origin == b.origin && a.remote_pattern == b.remote_pattern &&
         a.window_patterns == b.window_patterns && a.webview_patterns == b.webview_patterns &&
         a.scope == b.scope;
}

// Permissions may overlap: "core:default" and "core:window:allow-title" both yield the key for
// title, and the equal grant is then stored once.
void add_grant(std::map<std::string, std::vector<Grant>, std::less<>>& map, const std::string& key,
               const Grant& grant) {
  auto& grants = map[key];
  if (std::none_of(grants.begin(), grants.end(), [&](const Grant& g) { return same_grant(g, grant); })) {
    grants.push_back(grant);
  }
}

}  // namespace

Result<AccessTable> resolve_capabilities(std::span<const Capability> capabilities) {
  AccessTable table;
  for (const auto& capability : capabilities) {
    const std::string name = "capability \"" + capability.identifier + "\": ";
    if (capability.windows.empty() && capability.webviews.empty()) {
      return Error{name + "names no window or web-view label pattern"};
    }
    if (!capability.local && capability.remote_urls.empty()) {
      return Error{name + "grants neither local pages nor any remote address"};
    }
    // One local grant at most plus one per remote pattern; a local capability with two patterns
    // files three grants under each key.
    std::vector<Grant> grants;
    if (capability.local) {
      grants.push_back(Grant{OriginKind::local, {}, capability.windows, capability.webviews, std::nullopt});
    }
    for (const auto& pattern : capability.remote_urls) {
      if (pattern.empty()) return Error{name + "has an empty remote address pattern"};
      grants.push_back(Grant{OriginKind::remote, pattern, capability.windows, capability.webviews, std::nullopt});
    }
    for (const auto& permission : capability.permissions) {
      auto effect = resolve_permission(permission);
      if (!effect) return Error{name + "unknown permission \"" + permission + "\""};
      auto& map = effect->deny ? table.deny : table.allow;
      for (const auto& key : effect->command_keys) {
        for (const auto& grant : grants) add_grant(map, key, grant);
      }
    }
  }
  return table;
}

}  // namespace cadre
