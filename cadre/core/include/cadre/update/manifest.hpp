#pragma once
// The update manifest: a small JSON document, published with a detached
// signature over its exact bytes, that names the newest setup.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/result.hpp"
#include "cadre/semver.hpp"

namespace cadre::update {

using Sha256 = std::array<std::uint8_t, 32>;

// The only manifest format this program reads.
inline constexpr int manifest_format = 1;

struct Manifest {
  int format = manifest_format;
  // Increases with every manifest ever published; a lower one is a replay.
  std::uint64_t serial = 0;
  // The last day (UTC) on which the manifest is accepted.
  std::chrono::sys_days expires;
  SemVer version;
  std::string url;
  std::uint64_t size = 0;
  Sha256 sha256{};
  // Share of installs (0 to 100) offered this version; a critical one is
  // offered to every install.
  int rollout_percent = 100;
  bool critical = false;
  std::string notes;
  // SHA-256 of the certificates (DER) that may sign the setup, the
  // publisher's own choice: a renewed certificate is added here before it
  // signs anything. Empty: the setup's signer is compared with the running
  // program's.
  std::vector<Sha256> signers{};
};

inline constexpr std::size_t max_signers = 4;

// Largest manifest and setup accepted: anything bigger is not ours.
inline constexpr std::size_t max_manifest_bytes = 64 * 1024;
inline constexpr std::uint64_t max_setup_bytes = 512ull * 1024 * 1024;

// Parses and checks every field. `allow_loopback_http` lets the setup's
// address be http on 127.0.0.1 or localhost (test builds); otherwise it must
// be https.
Result<Manifest> parse_manifest(std::string_view bytes, bool allow_loopback_http);

// "YYYY-MM-DD", a valid calendar date.
std::optional<std::chrono::sys_days> parse_date(std::string_view text);
// 64 hex digits, either case.
std::optional<Sha256> parse_sha256(std::string_view hex);
std::string to_hex(const Sha256& digest);

}  // namespace cadre::update
