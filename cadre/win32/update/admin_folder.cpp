#include "update/admin_folder.hpp"

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "update/crypto.hpp"

namespace cadre::win32::updates {
namespace {

namespace fs = std::filesystem;

inline void free_local(PSECURITY_DESCRIPTOR p) { ::LocalFree(p); }
using LocalDescriptor = Owner<PSECURITY_DESCRIPTOR, free_local>;

// Full control for SYSTEM and Administrators, inherited by everything made
// inside, nothing from the parent.
constexpr wchar_t admin_only[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

void remove_entry(const fs::path& path, bool folder, bool at_restart) {
  bool gone = !at_restart && (folder ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str()));
  if (!gone) ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
}  // namespace

std::optional<AdminFolder> make_admin_folder(std::wstring_view prefix) {
  wchar_t windows[MAX_PATH] = {};
  UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(admin_only, SDDL_REVISION_1, &raw, nullptr)) {
    return std::nullopt;
  }
  LocalDescriptor descriptor(raw);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  // A name a user made first (they may create folders there) is another
  // draw, never reused.
  for (int draw = 0; draw < 4; ++draw) {
    std::optional<std::string> random = random_install_id();
    if (!random) return std::nullopt;
    AdminFolder folder;
    folder.path = fs::path(windows) / L"Temp" / (std::wstring(prefix) + L"-" + fs::path(*random).wstring());
    if (!::CreateDirectoryW(folder.path.c_str(), &attributes)) {
      if (::GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return std::nullopt;
    }
    HANDLE opened = ::CreateFileW(folder.path.c_str(), FILE_LIST_DIRECTORY | READ_CONTROL | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
      ::RemoveDirectoryW(folder.path.c_str());
      return std::nullopt;
    }
    folder.handle.reset(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(opened, &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      folder.handle.reset();
      return std::nullopt;
    }
    return folder;
  }
  return std::nullopt;
}

void remove_admin_folder(AdminFolder& folder, bool setup_running) {
  if (folder.path.empty()) return;
  // Only this program writes here: its copies, and the setup's temporary
  // folder, which the setup empties itself. Files first: a folder goes only
  // once empty, at a restart too.
  std::vector<fs::path> files, folders;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder.path / L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? folders : files).push_back(folder.path / name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  for (const fs::path& file : files) remove_entry(file, false, setup_running);
  for (const fs::path& inner : folders) remove_entry(inner, true, setup_running);
  folder.handle.reset();
  remove_entry(folder.path, true, setup_running);
  folder.path.clear();
}

}  // namespace cadre::win32::updates
