/*
 * Places the updates folder under the application's local data folder, giving nothing when that is
 * unknown, and converts text for Windows calls.
 */
#include "update/paths.hpp"

#include "cadre/paths.hpp"
#include "wide.hpp"

namespace cadre::win32::updates {

std::optional<std::filesystem::path> updates_folder(const UpdaterSettings& settings) {
  std::optional<std::filesystem::path> profile = app_local_data_dir(settings.identifier);
  if (!profile) return std::nullopt;
  return *profile / "updates";
}

std::wstring wide(std::string_view text) { return to_wide(text).value_or(L""); }

}  // namespace cadre::win32::updates
