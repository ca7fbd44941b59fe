// Per-user folders from the Windows known folders.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "cadre/paths.hpp"
#include "handles.hpp"
#include "running_program.hpp"

namespace cadre {
namespace {

// Folds a failed lookup and an empty result into one nullopt, so callers test only the optional.
// The checks come after the string has its owner, which lets the early return free it too.
std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  HRESULT hr = ::SHGetKnownFolderPath(id, 0, nullptr, &raw);
  // The string is owned by us even when the call fails.
  win32::CoTaskString path(raw);
  if (FAILED(hr) || !path || path.get()[0] == L'\0') return std::nullopt;
  return std::filesystem::path(path.get());
}

std::optional<std::filesystem::path> joined(std::optional<std::filesystem::path> base,
                                            std::string_view identifier) {
  // An empty identifier is refused because appending an empty path would yield the shared base
  // folder itself, which the caller would then take for the program's own.
  if (!base || identifier.empty()) return std::nullopt;
  // The identifier is UTF-8; path's char constructor would read it in the
  // ANSI code page.
  return *base / std::filesystem::path(std::u8string(identifier.begin(), identifier.end()));
}

std::optional<std::filesystem::path> temp_dir() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  // On success the length leaves out the terminator, so it is at most MAX_PATH in this buffer of
  // MAX_PATH + 1. A larger value is the size Windows would have needed, and the buffer then holds
  // no usable path.
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return std::filesystem::path(std::wstring(buffer, length));
}

std::optional<std::filesystem::path> executable_dir() {
  const std::wstring program = win32::running_program_path();
  // Without this check a failure would come back as an engaged optional holding an empty path.
  if (program.empty()) return std::nullopt;
  return std::filesystem::path(program).parent_path();
}

}  // namespace

std::optional<std::filesystem::path> downloads_dir() { return known_folder(FOLDERID_Downloads); }

std::optional<std::filesystem::path> app_local_data_dir(std::string_view identifier) {
  return joined(known_folder(FOLDERID_LocalAppData), identifier);
}

// The web view keeps its caches inside its data folder; there is no separate
// per-user cache location on Windows.
std::optional<std::filesystem::path> app_cache_dir(std::string_view identifier) {
  return joined(known_folder(FOLDERID_LocalAppData), identifier);
}

// Names match exactly, case included, and an unknown one gives nullopt. The identifier counts only
// for the names starting with "app"; the others ignore it, even when it is empty. Nothing is
// created on disk here.
std::optional<std::filesystem::path> user_folder(std::string_view name, std::string_view identifier) {
  if (name == "home") return known_folder(FOLDERID_Profile);
  if (name == "data" || name == "config") return known_folder(FOLDERID_RoamingAppData);
  if (name == "localData" || name == "cache") return known_folder(FOLDERID_LocalAppData);
  if (name == "temp") return temp_dir();
  if (name == "font") return known_folder(FOLDERID_Fonts);
  if (name == "appData" || name == "appConfig") return joined(known_folder(FOLDERID_RoamingAppData), identifier);
  if (name == "appLocalData" || name == "appCache") return app_local_data_dir(identifier);
  if (name == "appLog") {
    auto app = joined(known_folder(FOLDERID_RoamingAppData), identifier);
    // An empty optional must not be dereferenced below. With identifier "demo" the result is
    // demo\logs under the roaming folder, inside what "appData" returns.
    if (!app) return std::nullopt;
    return *app / "logs";
  }
  if (name == "executable" || name == "resource") return executable_dir();
  if (name == "desktop") return known_folder(FOLDERID_Desktop);
  if (name == "document") return known_folder(FOLDERID_Documents);
  if (name == "download") return downloads_dir();
  if (name == "audio") return known_folder(FOLDERID_Music);
  if (name == "picture") return known_folder(FOLDERID_Pictures);
  if (name == "public") return known_folder(FOLDERID_Public);
  if (name == "template") return known_folder(FOLDERID_Templates);
  if (name == "video") return known_folder(FOLDERID_Videos);
  // No per-user runtime folder on Windows.
  return std::nullopt;
}

}  // namespace cadre
