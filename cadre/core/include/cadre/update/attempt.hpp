#pragma once
// The setup that the previous run started, settled at the next start: did
// it take, and may the waiting setup be tried again.
#include <optional>

#include "cadre/semver.hpp"
#include "cadre/update/state.hpp"

namespace cadre::update {

// The setup's exit codes that the updater reads.
inline constexpr int setup_installed = 0;
inline constexpr int setup_newer_installed = 3;
inline constexpr int setup_installed_without_runtime = 6;

enum class Outcome {
  none,       // no setup was started by the previous run
  installed,  // it installed its version, or a newer one was there already
  failed,
};

// Reads the attempt recorded in `state` (its `applying`) and clears it.
// `exit_code` is what the helper kept of the setup; nothing when the helper
// died with it, and then only the version now running tells. A version
// installed forgets its attempts and its ready setup; a version that failed
// `max_attempts` times loses its ready setup, so that it is not run again.
Outcome settle_attempt(State& state, const SemVer& running, std::optional<int> exit_code);

}  // namespace cadre::update
