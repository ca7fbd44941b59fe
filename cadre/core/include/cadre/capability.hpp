#pragma once
// Capabilities: which windows and origins get which permissions, resolved
// against the command catalogue into an access table.
//
// Portable and free of other dependencies: the build-time capability tool
// compiles this file on the build machine.
#include <span>
#include <string>
#include <vector>

#include "cadre/access.hpp"
#include "cadre/result.hpp"

namespace cadre {

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;   // label globs
  std::vector<std::string> webviews;  // label globs
  bool local = true;                  // pages served from the embedded files
  std::vector<std::string> remote_urls;  // address patterns of remote pages
  std::vector<std::string> permissions;  // names from the catalogue
};

// One grant per command key and origin; an unknown permission, or a
// capability that names no window, web view or origin, is an error.
Result<AccessTable> resolve_capabilities(std::span<const Capability> capabilities);

}  // namespace cadre
