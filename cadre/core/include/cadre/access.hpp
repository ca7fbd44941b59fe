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

// (The access check itself is declared here too, see access.cpp.)

}  // namespace cadre
