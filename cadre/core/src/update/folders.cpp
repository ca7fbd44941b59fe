/*
 * Keeps one folder per version under the updates folder, clears out those no longer needed and
 * reads back a stored result number.
 */
#include "cadre/update/folders.hpp"

#include <fstream>

namespace cadre::update {

namespace fs = std::filesystem;

fs::path version_folder(const fs::path& updates, const std::string& version) { return updates / version; }

void remove_other_versions(const fs::path& updates, const State& state) {
  std::error_code error;
  // An updates folder that cannot be opened gives an empty loop. With nothing ready, every
  // subfolder is up for removal.
  for (const fs::directory_entry& entry : fs::directory_iterator(updates, error)) {
    if (!entry.is_directory(error)) continue;
    if (state.ready && entry.path().filename() == state.ready->version.to_string()) continue;
    fs::remove_all(entry.path(), error);
  }
}

std::optional<int> read_kept_result(const fs::path& folder) {
  std::ifstream in(folder / result_file_name);
  int code = 0;
  if (in >> code) return code;
  return std::nullopt;
}

}  // namespace cadre::update
