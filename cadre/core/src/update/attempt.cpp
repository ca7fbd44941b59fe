/*
 * Settles the setup attempt noted in the state, and clears the note first, so a second call
 * returns none. A program in use counts as a postponement and is handled before versions are
 * compared.
 */
#include "cadre/update/attempt.hpp"

#include <string>

#include "cadre/update/decide.hpp"

namespace cadre::update {

Outcome settle_attempt(State& state, const SemVer& running, std::optional<int> exit_code) {
  if (!state.applying) return Outcome::none;
  const std::string version = *state.applying;
  state.applying.reset();
  std::optional<SemVer> attempted = parse_semver(version);
  bool ready_is_attempted = state.ready && state.ready->version.to_string() == version;
  if (exit_code == setup_program_in_use) {
    // A postponed run gives its attempt back, 2 becoming 1, and an entry that reaches zero is
    // erased.
    if (auto tried = state.attempts.find(version); tried != state.attempts.end() && --tried->second <= 0) {
      state.attempts.erase(tried);
    }
    return Outcome::postponed;
  }
  // Whatever the exit code, the version running is the evidence.
  bool installed = attempted && compare_precedence(running, *attempted) >= 0;
  if (installed) {
    state.attempts.erase(version);
    if (ready_is_attempted || (state.ready && compare_precedence(state.ready->version, running) <= 0)) {
      state.ready.reset();
    }
    return Outcome::installed;
  }
  auto tried = state.attempts.find(version);
  // Below max_attempts the ready setup stays for another try.
  if (ready_is_attempted && tried != state.attempts.end() && tried->second >= max_attempts) state.ready.reset();
  return Outcome::failed;
}

}  // namespace cadre::update
