// Per-user folders from the XDG base-directory and user-dirs conventions.
#include <glib.h>

#include <system_error>

#include "cadre/paths.hpp"

namespace cadre {
namespace {

// Gives nullopt for an empty identifier too, so that no app is handed the shared base folder as
// its own: "/home/u/.cache" with "org.x" gives "/home/u/.cache/org.x".
std::optional<std::filesystem::path> joined(const gchar* base, std::string_view identifier) {
  if (!base || !*base || identifier.empty()) return std::nullopt;
  return std::filesystem::path(base) / std::string(identifier);
}

std::optional<std::filesystem::path> special_dir(GUserDirectory directory) {
  const gchar* dir = g_get_user_special_dir(directory);
  if (!dir || !*dir) return std::nullopt;
  return std::filesystem::path(dir);
}

std::optional<std::filesystem::path> executable_dir() {
  std::error_code error;
  // The kernel's link to the running binary, so neither the working directory nor argv[0] matters.
  // The error_code overload reports failure without throwing.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path.parent_path();
}

}  // namespace

std::optional<std::filesystem::path> downloads_dir() {
  const gchar* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (!dir || !*dir) return std::nullopt;
  // user-dirs sets a folder to $HOME to disable it.
  std::filesystem::path path(dir);
  // Compares the path text only; a symlink that leads to the home folder counts as a different
  // folder.
  if (path == std::filesystem::path(g_get_home_dir())) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> app_local_data_dir(std::string_view identifier) {
  return joined(g_get_user_data_dir(), identifier);
}

std::optional<std::filesystem::path> app_cache_dir(std::string_view identifier) {
  return joined(g_get_user_cache_dir(), identifier);
}

// Names match exactly, case included, and an unknown one gives nullopt. Only the "app" names use
// the identifier. Nothing is created on disk.
std::optional<std::filesystem::path> user_folder(std::string_view name, std::string_view identifier) {
  using std::filesystem::path;
  const path data = g_get_user_data_dir();
  const path config = g_get_user_config_dir();
  if (name == "home") return path(g_get_home_dir());
  if (name == "data" || name == "localData") return data;
  if (name == "config") return config;
  if (name == "cache") return path(g_get_user_cache_dir());
  if (name == "temp") return path(g_get_tmp_dir());
  if (name == "runtime") return path(g_get_user_runtime_dir());
  if (name == "font") return data / "fonts";
  // Local and roaming data are one folder here, so both names give the same path.
  if (name == "appData" || name == "appLocalData") return app_local_data_dir(identifier);
  if (name == "appConfig") return joined(g_get_user_config_dir(), identifier);
  if (name == "appCache") return app_cache_dir(identifier);
  if (name == "appLog") {
    auto app = app_local_data_dir(identifier);
    // Without an identifier there is no app folder to put "logs" under. With "org.x" the result
    // ends in "org.x/logs".
    if (!app) return std::nullopt;
    return *app / "logs";
  }
  if (name == "executable" || name == "resource") return executable_dir();
  if (name == "desktop") return special_dir(G_USER_DIRECTORY_DESKTOP);
  if (name == "document") return special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // Goes through downloads_dir, not special_dir, to keep its check for a disabled folder.
  if (name == "download") return downloads_dir();
  if (name == "audio") return special_dir(G_USER_DIRECTORY_MUSIC);
  if (name == "picture") return special_dir(G_USER_DIRECTORY_PICTURES);
  if (name == "public") return special_dir(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (name == "template") return special_dir(G_USER_DIRECTORY_TEMPLATES);
  if (name == "video") return special_dir(G_USER_DIRECTORY_VIDEOS);
  return std::nullopt;
}

}  // namespace cadre
