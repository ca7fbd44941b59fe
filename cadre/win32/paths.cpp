// Per-user folders from the Windows known folders.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "cadre/paths.hpp"
#include "handles.hpp"

namespace cadre {
namespace {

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
  if (!base || identifier.empty()) return std::nullopt;
  // The identifier is UTF-8; path's char constructor would read it in the
  // ANSI code page.
  return *base / std::filesystem::path(std::u8string(identifier.begin(), identifier.end()));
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

}  // namespace cadre
