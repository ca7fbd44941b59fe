/*
 * Loads the updater's state from disk and saves it by replacing the file in one step.
 */
#include "update/state_file.hpp"

#include <windows.h>

#include "cadre/file_text.hpp"
#include "handles.hpp"
#include "update/crypto.hpp"

namespace cadre::win32::updates {

namespace fs = std::filesystem;

update::State load_state(const fs::path& folder) {
  if (std::optional<std::string> text = read_file_text(folder / "state.json")) {
    Result<update::State> parsed = update::parse_state(*text);
    // Text that does not parse falls through to the fresh state, just as a missing file does.
    if (parsed) return std::move(parsed).value();
  }
  update::State fresh;
  fresh.install_id = random_install_id().value_or("");
  return fresh;
}

bool save_state(const fs::path& folder, const update::State& state) {
  // The error is not examined: if the folder is missing, creating the file below fails and reports
  // it.
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path temporary = folder / "state.json.new";
  const std::string text = update::serialise_state(state);
  UniqueHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    // The invalid value is not null, so the wrapper must let go of it rather than close it.
    file.release_ownership();
    return false;
  }
  DWORD written = 0;
  bool ok = ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size() && ::FlushFileBuffers(file.get());
  // Closed before the rename, which the unshared handle would block.
  file.reset();
  return ok && ::MoveFileExW(temporary.c_str(), (folder / "state.json").c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace cadre::win32::updates
