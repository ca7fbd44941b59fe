#pragma once
// What the machine says about this copy: the administrator's policy and the
// scope the setup installed it with.
#include <optional>

#include "cadre/update/decide.hpp"
#include "cadre/updater.hpp"

namespace cadre::win32::updates {

// SOFTWARE\Policies\<policy_name>\Updates, the machine's before the user's.
// A per-user copy on a machine where the per-machine package is installed
// (its marker names a folder) counts as turned off: the setup would refuse
// to install beside that package anyway.
update::Policy read_policy(const UpdaterSettings& settings, update::Scope scope);

// The uninstall entry (per machine, then per user) whose folder is the
// program's. Nothing when it was not installed by the setup: there is
// nothing a setup could replace.
std::optional<update::Scope> install_scope(const UpdaterSettings& settings);

}  // namespace cadre::win32::updates
