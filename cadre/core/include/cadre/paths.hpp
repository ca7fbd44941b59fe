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

}  // namespace cadre
