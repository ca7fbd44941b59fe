#pragma once
// Where the updater keeps its files, and the names it gives them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cadre/updater.hpp"

namespace cadre::win32::updates {

// The switch that makes a copy of the program the helper running a setup.
inline constexpr wchar_t helper_switch[] = L"--cadre-update-helper";
inline constexpr wchar_t helper_file[] = L"update-helper.exe";

// %LOCALAPPDATA%\<identifier>\updates
std::optional<std::filesystem::path> updates_folder(const UpdaterSettings& settings);

// UTF-8 to UTF-16; empty for text that does not convert.
std::wstring wide(std::string_view text);

}  // namespace cadre::win32::updates
