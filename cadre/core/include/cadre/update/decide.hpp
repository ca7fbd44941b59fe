#pragma once
// What to do with a freshly fetched manifest: the whole update policy, with
// no platform in it.
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cadre/semver.hpp"
#include "cadre/update/manifest.hpp"
#include "cadre/update/signature.hpp"
#include "cadre/update/state.hpp"

namespace cadre::update {

// The administrator's policy value: absent, 0 off, 1 on, 2 notify only.
enum class Policy { unset, off, on, notify_only };
enum class Scope { per_user, per_machine };

// Policy from the registry's DWORD; unknown values count as absent.
Policy policy_from_value(std::optional<unsigned long> value);

// Whether this install looks for updates at all: a per-user install does
// unless turned off; a per-machine one (managed by its administrators) only
// when the policy says so.
bool updates_enabled(Policy policy, Scope scope);

// A setup that failed this many times is not tried again.
inline constexpr int max_attempts = 2;

enum class Action { ignore, download, install, refuse };

enum class Reason {
  none,
  // refuse
  malformed_signature,
  unknown_key,
  bad_signature,
  malformed_manifest,
  replayed_serial,
  expired,
  // ignore
  turned_off,
  not_newer,
  failed_before,
  rejected_before,
  outside_rollout,
};

struct Decision {
  Action action = Action::ignore;
  Reason reason = Reason::none;
  // Set for download and install; the manifest's serial is then the one to
  // remember.
  std::optional<Manifest> manifest;
  // The setup may be run at the next start without asking.
  bool automatic = false;
  std::string detail;
};

struct Inputs {
  std::string_view manifest;
  std::string_view signature;
  SemVer running;
  const State* seen = nullptr;
  Policy policy = Policy::unset;
  Scope scope = Scope::per_user;
  std::span<const PublicKey> keys;
  Verifier verify;
  std::chrono::sys_days today;
  bool allow_loopback_http = false;
};

Decision decide(const Inputs& in);

// The manifest, when `signature` is a valid signature of its exact bytes by
// one of `keys` (an id named twice trusts neither) and it parses; otherwise
// the reason (a refusal's) and its detail.
struct SignedManifest {
  Reason reason = Reason::none;
  std::optional<Manifest> manifest;
  std::string detail;
};
SignedManifest read_signed_manifest(std::string_view manifest, std::string_view signature,
                                    std::span<const PublicKey> keys, const Verifier& verify,
                                    bool allow_loopback_http);

// Whether a decision on a fresh manifest withdraws the waiting setup: the
// manifest is genuine (its signature holds, its serial is not a replay) yet
// no longer offers that version with that size and hash (put back to an
// earlier version, rollout halted, replaced by another build, or expired).
// A manifest that cannot be trusted withdraws nothing.
bool withdraws(const Decision& decision, const ReadySetup& ready);

// Whether the waiting setup may be run now: when the user asks from the
// window's notice, or at a start by itself when it was downloaded for an
// automatic run and the policy still allows one.
bool may_run(const ReadySetup& ready, Policy policy, bool asked_by_user);

// Whether a downloaded setup's signer is one the publisher accepts: with
// signers named in the manifest, the setup's trusted signing certificate
// (its SHA-256, nothing when unsigned or untrusted) must be one of them;
// without, the older rule (the running program's publisher) decides.
bool signer_accepted(std::span<const Sha256> accepted, const std::optional<Sha256>& setup_signer,
                     bool same_publisher_as_running);

// Whether `install_id` falls among the first `percent` of 100 buckets for
// `version` (each version draws its own order of installs).
bool in_rollout(std::string_view install_id, const SemVer& version, int percent);

std::string_view describe(Reason reason);

}  // namespace cadre::update
