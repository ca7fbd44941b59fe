#pragma once
// What the machine says about this copy: the administrator's policy and the
// scope the setup installed it with.
#include <optional>

#include "cadre/update/decide.hpp"
#include "cadre/updater.hpp"

namespace cadre::win32::updates {

// SOFTWARE\Policies\<policy_name>\Updates, the machine's before the user's.
update::Policy read_policy(const UpdaterSettings& settings);

// The uninstall entry (per machine, then per user) whose folder is the
// program's. Nothing when it was not installed by the setup: there is
// nothing a setup could replace.
std::optional<update::Scope> install_scope(const UpdaterSettings& settings);

}  // namespace cadre::win32::updates
