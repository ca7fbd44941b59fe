#pragma once
// The read-only record an application is built from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cadre/access.hpp"
#include "cadre/embedded.hpp"
#include "cadre/semver.hpp"

namespace cadre {

struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct Config {
  std::string product_name;
  SemVer version;
  std::string identifier;   // reverse-domain name; names the per-user folders
  std::string bundle_type;  // the package kind marker, reported to pages
  // The shell creates no window from configuration, injects no global API
  // object and shows no tray icon: this shell supports none of those, so
  // there is nothing to switch.
};

struct Context {
  Config config;
  PackageInfo package;
  EmbeddedFiles assets;
  // Each size of the application icon, as PNG files; the window manager
  // picks among them (Linux). Windows reads its icon from resources.
  std::vector<std::vector<std::uint8_t>> icon_pngs;
  std::optional<Icon> default_window_icon;
  AccessTable access;
  // Origins ("https://host[:port]") the embedded pages will reach first:
  // their documents are served with preconnect hints for them, so that the
  // web view opens those connections while the page is still being read.
  std::vector<std::string> preconnect_origins;
};

}  // namespace cadre
