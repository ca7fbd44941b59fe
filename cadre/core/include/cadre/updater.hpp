#pragma once
// The program updating itself from a signed manifest (Windows only: on
// Linux the package manager updates it). What to do with a manifest is
// decided by cadre/update/decide.hpp; this is the Windows backend's part:
// fetching, downloading, checking and running the setup.
#include <chrono>
#include <string>
#include <vector>

#include "cadre/app.hpp"
#include "cadre/semver.hpp"
#include "cadre/update/signature.hpp"

namespace cadre {

struct UpdaterSettings {
  // Names the profile folder (%LOCALAPPDATA%\<identifier>), the uninstall
  // entry that tells the install's scope, and the update lock.
  std::string identifier;
  // The policy key: SOFTWARE\Policies\<policy_name>, value "Updates".
  std::string policy_name;
  // Where the per-machine package (one that never updates itself) records
  // its folder: HKLM\<machine_package_key>, value "InstallLocation". While
  // it is there, a per-user copy does not update itself.
  std::string machine_package_key;
  // The manifest's address; its signature is at the same address plus
  // ".sig". Empty: no updates at all.
  std::string manifest_url;
  std::vector<update::PublicKey> keys;
  SemVer running;
  // Test builds: the manifest and the setup may be http on this computer.
  bool allow_loopback_http = false;
  std::chrono::seconds first_check_delay{60};
  std::chrono::seconds check_interval{4 * 3600};
  // Texts the user sees; "{version}" in `ready` is the new version.
  std::string applying;  // the small window while a setup runs
  std::string ready;
  std::string restart_now;
  std::string later;
};

// In a process the updater started to run a setup (its own copy, with its
// command line), runs the setup and ends the process; returns otherwise.
void run_update_helper_if_asked(const UpdaterSettings& settings);

// Before any window: settles the previous run's update and starts a waiting
// setup. True when the process must end now so that the setup can replace
// it. Never fails: any problem leaves the installed program to start.
bool apply_waiting_update(const UpdaterSettings& settings);

// After the window `window_label` exists: checks for updates in the
// background and, when a setup is ready, offers to restart in that window.
void start_update_checks(App& app, const std::string& window_label, UpdaterSettings settings);

}  // namespace cadre
