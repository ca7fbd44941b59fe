/*
 * Decides what to do about an offered update from its signed manifest, the policy and the state
 * remembered from earlier runs. The signature is checked over the raw bytes before they are
 * parsed, and the remaining tests run in a fixed order in which the first that fails gives the
 * reason. A refusal means the manifest itself could not be accepted, while an ignore means that
 * this install does not want it now. The smaller functions apply the same policy and publisher
 * rules to a setup that is already downloaded.
 */
#include "cadre/update/decide.hpp"

#include <algorithm>
#include <cstdint>

namespace cadre::update {
namespace {

// A refusal carries no manifest, while an ignore may carry one; withdraws relies on that
// difference.
Decision refuse(Reason reason, std::string detail = {}) {
  return Decision{Action::refuse, reason, std::nullopt, false, std::move(detail)};
}
Decision ignore(Reason reason, std::optional<Manifest> manifest = std::nullopt) {
  return Decision{Action::ignore, reason, std::move(manifest), false, {}};
}

// 64-bit FNV-1a: an even spread of ids over buckets, not a secret.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

// An unknown number counts as no value at all, so it falls back to the default for the scope.
Policy policy_from_value(std::optional<unsigned long> value) {
  if (!value) return Policy::unset;
  switch (*value) {
    case 0: return Policy::off;
    case 1: return Policy::on;
    case 2: return Policy::notify_only;
    default: return Policy::unset;
  }
}

bool updates_enabled(Policy policy, Scope scope) {
  switch (policy) {
    case Policy::off: return false;
    case Policy::on: return true;
    case Policy::notify_only: return scope == Scope::per_user;
    case Policy::unset: return scope == Scope::per_user;
  }
  return false;
}

// The bucket depends on both id and version, so an install keeps its place for one version but may
// move for the next. Raising percent from 10 to 25 keeps buckets 0 to 9 and adds 10 to 24.
bool in_rollout(std::string_view install_id, const SemVer& version, int percent) {
  if (percent >= 100) return true;
  if (percent <= 0) return false;
  std::string key = std::string(install_id) + "/" + version.to_string();
  return static_cast<int>(fnv1a(key) % 100) < percent;
}

SignedManifest read_signed_manifest(std::string_view manifest, std::string_view signature_text,
                                    std::span<const PublicKey> keys, const Verifier& verify,
                                    bool allow_loopback_http) {
  auto refused = [](Reason reason, std::string detail = {}) {
    return SignedManifest{reason, std::nullopt, std::move(detail)};
  };
  std::optional<DetachedSignature> signature = parse_signature_file(signature_text);
  if (!signature) return refused(Reason::malformed_signature);
  const PublicKey* key = nullptr;
  // The loop runs on after a match, because only a full pass shows whether the id is named twice.
  for (const PublicKey& candidate : keys) {
    if (candidate.id != signature->key_id) continue;
    // Two keys under one id: neither is trusted.
    if (key) return refused(Reason::unknown_key, signature->key_id + " (named twice)");
    key = &candidate;
  }
  if (!key) return refused(Reason::unknown_key, signature->key_id);
  auto message = std::span(reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size());
  // An empty verifier refuses everything.
  if (!verify || !verify(key->point, message, signature->der)) return refused(Reason::bad_signature);
  Result<Manifest> parsed = parse_manifest(manifest, allow_loopback_http);
  if (!parsed) return refused(Reason::malformed_manifest, parsed.error().message);
  return SignedManifest{Reason::none, std::move(parsed).value(), {}};
}

Decision decide(const Inputs& in) {
  // Stands in when the caller has no saved state, so the tests below need no null checks.
  static const State nothing_seen;
  const State& seen = in.seen ? *in.seen : nothing_seen;
  if (!updates_enabled(in.policy, in.scope)) return ignore(Reason::turned_off);

  SignedManifest read = read_signed_manifest(in.manifest, in.signature, in.keys, in.verify, in.allow_loopback_http);
  if (!read.manifest) return refuse(read.reason, std::move(read.detail));
  Manifest manifest = std::move(*read.manifest);
  // An equal serial passes, so the same manifest can be fetched again; only a lower one is
  // refused.
  if (manifest.serial < seen.highest_serial) {
    return refuse(Reason::replayed_serial,
                  std::to_string(manifest.serial) + " < " + std::to_string(seen.highest_serial));
  }
  // The expiry day itself still counts as valid.
  if (in.today > manifest.expires) return refuse(Reason::expired);

  if (compare_precedence(manifest.version, in.running) <= 0) return ignore(Reason::not_newer, std::move(manifest));
  // Attempts are counted by version text alone, so another file under the same version inherits
  // the count.
  auto tried = seen.attempts.find(manifest.version.to_string());
  if (tried != seen.attempts.end() && tried->second >= max_attempts) {
    return ignore(Reason::failed_before, std::move(manifest));
  }
  // Here the hash must match too, so a replaced file under the same version gets a new chance.
  if (seen.rejected && seen.rejected->version == manifest.version && seen.rejected->sha256 == manifest.sha256) {
    return ignore(Reason::rejected_before, std::move(manifest));
  }
  if (!manifest.critical && !in_rollout(seen.install_id, manifest.version, manifest.rollout_percent)) {
    return ignore(Reason::outside_rollout, std::move(manifest));
  }
  bool automatic = in.policy != Policy::notify_only;
  // A ready setup is used only if version, hash and size all agree; otherwise the offered one is
  // downloaded.
  bool ready = seen.ready && seen.ready->version == manifest.version && seen.ready->sha256 == manifest.sha256 &&
               seen.ready->size == manifest.size;
  return Decision{ready ? Action::install : Action::download, Reason::none, std::move(manifest), automatic, {}};
}

// Tells whether a decision takes back the setup that is ready. Bad signatures and replays do not,
// since such a manifest proves nothing about it, and neither does turning updates off. An offer
// takes it back when it differs in version, size or hash.
bool withdraws(const Decision& decision, const ReadySetup& ready) {
  switch (decision.action) {
    case Action::refuse: return decision.reason == Reason::expired;
    case Action::ignore: return decision.reason != Reason::turned_off && decision.manifest.has_value();
    case Action::download:
    case Action::install: break;
  }
  if (!decision.manifest) return false;
  const Manifest& offered = *decision.manifest;
  return !(offered.version == ready.version && offered.size == ready.size && offered.sha256 == ready.sha256);
}

bool signer_accepted(std::span<const Sha256> accepted, const std::optional<Sha256>& setup_signer,
                     bool same_publisher_as_running) {
  // A list in the manifest replaces the same-publisher rule: once it has an entry, the flag is not
  // looked at and an unknown signer fails.
  if (accepted.empty()) return same_publisher_as_running;
  return setup_signer && std::find(accepted.begin(), accepted.end(), *setup_signer) != accepted.end();
}

// Automatic running needs consent twice: when the setup was made ready, and in the policy of the
// moment. A user's request overrides both.
bool may_run(const ReadySetup& ready, Policy policy, bool asked_by_user) {
  return asked_by_user || (ready.automatic && policy != Policy::notify_only);
}

std::string_view describe(Reason reason) {
  switch (reason) {
    case Reason::none: return "";
    case Reason::malformed_signature: return "the signature file is malformed";
    case Reason::unknown_key: return "the signature names an unknown key";
    case Reason::bad_signature: return "the signature does not match the manifest";
    case Reason::malformed_manifest: return "the manifest is malformed";
    case Reason::replayed_serial: return "the manifest is older than one already seen";
    case Reason::expired: return "the manifest has expired";
    case Reason::turned_off: return "updates are turned off";
    case Reason::not_newer: return "the version is not newer";
    case Reason::failed_before: return "this version's setup already failed twice";
    case Reason::rejected_before: return "this setup already failed its checks once";
    case Reason::outside_rollout: return "this install is outside the rollout";
  }
  return "";
}

}  // namespace cadre::update
