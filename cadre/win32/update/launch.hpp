#pragma once
// Starting the ready setup: checked again as it is on disk, the attempt
// recorded, then handed to the helper.
#include <filesystem>

#include "cadre/update/decide.hpp"
#include "cadre/update/state.hpp"
#include "cadre/updater.hpp"

namespace cadre::win32::updates {

// True when the helper runs: the caller must end so that the setup can
// replace the program. A setup that may no longer run is forgotten.
bool start_ready_setup(const UpdaterSettings& settings, const std::filesystem::path& updates, update::State& state,
                       update::Scope scope, update::Policy policy, bool asked_by_user);

}  // namespace cadre::win32::updates
