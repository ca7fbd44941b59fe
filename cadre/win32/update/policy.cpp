/*
 * Reads from the registry whether updates are allowed and how the running copy was installed.
 * install_scope matches the program's folder against the uninstall entries, and read_policy takes
 * the resulting scope to judge the copy.
 */
#include "update/policy.hpp"

#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>

#include "running_program.hpp"
#include "update/paths.hpp"

namespace cadre::win32::updates {
namespace {

// Makes two spellings of a folder comparable: "C:\Apps\Demo\" and "c:\apps\demo" both become
// "c:\apps\demo".
std::wstring normalised_folder(std::wstring path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  ::CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  return path;
}

// The per-machine package's own record of its folder (HKLM only: a user
// cannot write it).
bool machine_package_installed(const UpdaterSettings& settings) {
  if (settings.machine_package_key.empty()) return false;
  const std::wstring key = wide(settings.machine_package_key);
  wchar_t location[MAX_PATH * 2] = {};
  DWORD size = sizeof location;
  return ::RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"InstallLocation", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY,
                        nullptr, location, &size) == ERROR_SUCCESS &&
         location[0] != L'\0';
}

}  // namespace

update::Policy read_policy(const UpdaterSettings& settings, update::Scope scope) {
  // Tested before the policy values, so no registry policy can turn updates back on for such a
  // copy.
  if (scope == update::Scope::per_user && machine_package_installed(settings)) return update::Policy::off;
  const std::wstring key = L"SOFTWARE\\Policies\\" + wide(settings.policy_name);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    // RegGetValueW overwrites the size, so it is set afresh for each root. A value that is not a
    // DWORD fails the call and counts as absent.
    DWORD value = 0, size = sizeof value;
    if (::RegGetValueW(root, key.c_str(), L"Updates", RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS) {
      return update::policy_from_value(value);
    }
  }
  return update::Policy::unset;
}

std::optional<update::Scope> install_scope(const UpdaterSettings& settings) {
  const std::wstring here = normalised_folder(std::filesystem::path(running_program_path()).parent_path().wstring());
  const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + wide(settings.identifier);
  for (auto [root, scope] : {std::pair{HKEY_LOCAL_MACHINE, update::Scope::per_machine},
                             std::pair{HKEY_CURRENT_USER, update::Scope::per_user}}) {
    wchar_t location[MAX_PATH * 2] = {};
    DWORD size = sizeof location;
    // An entry that is missing, too long for the buffer or for another folder only moves the
    // search on to the next root.
    if (::RegGetValueW(root, key.c_str(), L"InstallLocation", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr,
                       location, &size) == ERROR_SUCCESS &&
        normalised_folder(location) == here) {
      return scope;
    }
  }
  return std::nullopt;
}

}  // namespace cadre::win32::updates
