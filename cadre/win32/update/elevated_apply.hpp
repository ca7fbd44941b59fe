#pragma once
// The installed per-machine program started with administrator rights to
// apply an update: it copies the manifest, its signature and the setup out
// of the user's profile into a folder of the administrators' own, checks
// the copies there against the compiled-in keys and its own version, and
// starts that copy of the setup. It ends with the setup's handle, handed to
// the process that waits for it, or with why it refused.
#include "cadre/update/elevated_apply.hpp"
#include "cadre/updater.hpp"

namespace cadre::win32::updates {

[[noreturn]] void run_elevated_apply(const UpdaterSettings& settings, const update::ApplyRequest& request);

}  // namespace cadre::win32::updates
