#pragma once
// Per-user folders, as the platform names them.
#include <filesystem>
#include <optional>
#include <string_view>

namespace cadre {

// The user's Downloads folder; nothing when it cannot be resolved.
std::optional<std::filesystem::path> downloads_dir();
// The local application-data folder joined with the identifier.
std::optional<std::filesystem::path> app_local_data_dir(std::string_view identifier);
// The cache folder joined with the identifier.
std::optional<std::filesystem::path> app_cache_dir(std::string_view identifier);

// A folder by the name pages use for it: "home", "data", "localData",
// "config", "cache", "temp", "runtime", "font", "appData", "appLocalData",
// "appConfig", "appCache", "appLog" (the app* ones joined with the
// identifier), "executable", "resource", "desktop", "document", "download",
// "audio", "picture", "public", "template", "video". Nothing for another
// name, or when the platform has no such folder.
std::optional<std::filesystem::path> user_folder(std::string_view name, std::string_view identifier);

}  // namespace cadre
