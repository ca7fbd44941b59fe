#pragma once
// Which pages may call which shell commands.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/result.hpp"

namespace cadre {

enum class OriginKind { local, remote };

struct Grant {
  OriginKind origin = OriginKind::local;
  std::string remote_pattern;  // address pattern, for remote grants only
  std::vector<std::string> window_patterns;   // glob, whole label
  std::vector<std::string> webview_patterns;  // glob, whole label
  std::optional<std::string> scope;
};

// Keys are "plugin:" + group + "|" + command.
struct AccessTable {
  std::map<std::string, std::vector<Grant>, std::less<>> allow;
  std::map<std::string, std::vector<Grant>, std::less<>> deny;
};

struct CallerOrigin {
  OriginKind kind = OriginKind::remote;
  std::string url;  // the calling page's address
};

// The shell's internal command that hands channel data to a page; it is
// exempt from the access table.
inline constexpr std::string_view channel_data_command = "plugin:__cadre|fetch_channel_data";

struct Caller {
  std::string_view webview_label;
  std::string_view window_label;
  CallerOrigin origin;
};

// The grants that let `caller` run the command `key` (none for the exempt
// command). Deny entries are looked at first; a grant applies when its origin
// kind matches (a remote one also needs the page's address to fit its
// pattern) and one of its web-view or window label patterns matches the whole
// label. Otherwise the error "Command <key> not allowed by ACL".
Result<std::vector<const Grant*>> check_access(const AccessTable& table, std::string_view key,
                                               const Caller& caller);

// The origin of a page's call, from two addresses the page cannot forge: the
// top document's address as the bridge's own script world saw it when the
// call was sent, and the web view's address when the call is handled. Local
// only when both are inside `local_origin` ("scheme://host"); a call from a
// document the view has since left gets an empty address, which fits no
// remote pattern.
CallerOrigin call_origin(std::string_view sender_address, std::string_view view_address,
                         std::string_view local_origin);

// Whole-text glob: "*" any run of characters, "?" one character (UTF-8 aware).
bool glob_match(std::string_view pattern, std::string_view text);

// Address pattern of a remote grant, e.g. "https://*.example.com/*": scheme,
// host[:port] and the rest are matched separately as globs, so a "*" in the
// host never reaches into the path. Fragments are ignored; user info in the
// address never helps it match.
bool address_matches(std::string_view pattern, std::string_view address);

}  // namespace cadre
