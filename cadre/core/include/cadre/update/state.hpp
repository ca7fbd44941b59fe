#pragma once
// What the updater remembers between runs, in a small file of the profile.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/result.hpp"
#include "cadre/semver.hpp"
#include "cadre/update/manifest.hpp"

namespace cadre::update {

// A setup downloaded and checked against its manifest, waiting to be run.
struct ReadySetup {
  SemVer version;
  std::string file_name;  // in the version's own folder
  std::uint64_t size = 0;
  Sha256 sha256{};
  // False when the policy asks that the user decide (notify only): it is
  // then run only from the window's notice, never at a start by itself.
  bool automatic = true;
  // The manifest's accepted signers, checked again before the setup runs.
  std::vector<Sha256> signers{};

  friend bool operator==(const ReadySetup&, const ReadySetup&) = default;
};

// A downloaded setup that failed its checks (hash or signer): the same
// version and hash are not downloaded again.
struct RejectedSetup {
  SemVer version;
  Sha256 sha256{};

  friend bool operator==(const RejectedSetup&, const RejectedSetup&) = default;
};

struct State {
  // Random, made once per profile; decides the rollout bucket.
  std::string install_id;
  // The highest manifest serial accepted so far.
  std::uint64_t highest_serial = 0;
  // Setups started per version (counted before each start); a successful
  // one clears its count.
  std::map<std::string, int> attempts;
  std::optional<ReadySetup> ready;
  std::optional<RejectedSetup> rejected;
  // The version whose setup the previous run started.
  std::optional<std::string> applying;
  // When the manifest was last asked for (seconds since 1970, UTC).
  std::int64_t last_check = 0;

  friend bool operator==(const State&, const State&) = default;
};

// 32 lower-case hex digits.
bool valid_install_id(std::string_view id);

// A file that does not parse gives an error; the caller starts afresh with
// the serial it can no longer prove, which only lets an older replay in
// until the next genuine manifest.
Result<State> parse_state(std::string_view bytes);
std::string serialise_state(const State& state);

}  // namespace cadre::update
