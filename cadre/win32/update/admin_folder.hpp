#pragma once
// A folder that only administrators and SYSTEM can write, made fresh for
// one per-machine update: the copies the elevated side checks and runs live
// there, out of reach of the user's programs.
#include <filesystem>
#include <optional>
#include <string_view>

#include "handles.hpp"

namespace cadre::win32::updates {

struct AdminFolder {
  std::filesystem::path path;
  // Held open without delete sharing: the folder cannot be renamed or
  // replaced while it is in use.
  UniqueHandle handle;
};

// %SystemRoot%\Temp\<prefix>-<random>, created by this call with its own
// protected DACL (a name that exists already, a link among them, is never
// taken over). Nothing when that fails.
std::optional<AdminFolder> make_admin_folder(std::wstring_view prefix);

// Removes the folder and what is in it. With a setup running from it, all
// of it goes at the next restart instead: the setup's image and its
// temporary folder are in use until it ends.
void remove_admin_folder(AdminFolder& folder, bool setup_running);

}  // namespace cadre::win32::updates
