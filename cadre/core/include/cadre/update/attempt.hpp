#pragma once
// The setup that the previous run started, settled at the next start: did
// it take, and may the waiting setup be tried again.
#include <optional>

#include "cadre/semver.hpp"
#include "cadre/update/state.hpp"

namespace cadre::update {

// The one setup exit code the updater reads: the program kept running (in
// another session, say) and nothing was tried. Success (0, 3 "a newer one is
// there", 6 "installed without a runtime") is read from the version running.
inline constexpr int setup_program_in_use = 4;

enum class Outcome {
  none,       // no setup was started by the previous run
  installed,  // its version, or a newer one, is the one running now
  failed,
  postponed,  // the program was in use: the attempt does not count
};

// Reads the attempt recorded in `state` (its `applying`) and clears it.
// `exit_code` is what the helper kept of the setup; nothing when the helper
// died with it. Only the version now running says that a setup installed:
// an exit code that claims success while an older version still runs is a
// failure (a mislabelled setup must not loop). A version installed forgets
// its attempts and its ready setup; a version that failed `max_attempts`
// times loses its ready setup, so that it is not run again; a postponed
// attempt gives its count back.
Outcome settle_attempt(State& state, const SemVer& running, std::optional<int> exit_code);

}  // namespace cadre::update
