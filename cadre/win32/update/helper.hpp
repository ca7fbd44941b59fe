#pragma once
// The helper: a copy of the program in the version's folder that runs the
// setup, shows that an update is being applied, keeps the setup's exit code
// for the next start and starts the installed program again.
#include <string>

#include "cadre/updater.hpp"

namespace cadre::win32::updates {

[[noreturn]] void run_helper(const UpdaterSettings& settings, const std::wstring& setup, bool per_machine,
                             const std::wstring& program);

}  // namespace cadre::win32::updates
