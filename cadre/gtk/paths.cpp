// Per-user folders from the XDG base-directory and user-dirs conventions.
#include <glib.h>

#include "cadre/paths.hpp"

namespace cadre {
namespace {

std::optional<std::filesystem::path> joined(const gchar* base, std::string_view identifier) {
  if (!base || !*base || identifier.empty()) return std::nullopt;
  return std::filesystem::path(base) / std::string(identifier);
}

}  // namespace

std::optional<std::filesystem::path> downloads_dir() {
  const gchar* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (!dir || !*dir) return std::nullopt;
  // user-dirs sets a folder to $HOME to disable it.
  std::filesystem::path path(dir);
  if (path == std::filesystem::path(g_get_home_dir())) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> app_local_data_dir(std::string_view identifier) {
  return joined(g_get_user_data_dir(), identifier);
}

std::optional<std::filesystem::path> app_cache_dir(std::string_view identifier) {
  return joined(g_get_user_cache_dir(), identifier);
}

}  // namespace cadre
