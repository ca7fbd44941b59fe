#pragma once
// A per-machine setup runs with administrator rights: the process that
// verifies and starts it is the installed program itself, in a mode of its
// own, and it trusts nothing from the user's profile. What it is asked
// (its command line), what it checks on its own copies of the files, and
// how it answers (its exit code) are portable; the copying is the
// platform's.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/semver.hpp"
#include "cadre/update/manifest.hpp"
#include "cadre/update/signature.hpp"

namespace cadre::update {

// The installed program's switch for this mode.
inline constexpr char16_t apply_switch[] = u"--cadre-update-apply";

// Kept beside the downloaded setup: the manifest that named it and its
// signature, exactly as fetched.
inline constexpr char manifest_file_name[] = "manifest.json";
inline constexpr char signature_file_name[] = "manifest.json.sig";
inline constexpr std::size_t max_signature_bytes = 4096;

struct ApplyRequest {
  // The version's folder in the user's profile, holding the setup, the
  // manifest and its signature.
  std::u16string folder;
  // The setup's name in it: a plain file name.
  std::u16string setup_name;
  // The process that waits for the setup: it is handed the setup's handle.
  std::uint32_t caller = 0;

  friend bool operator==(const ApplyRequest&, const ApplyRequest&) = default;
};

// A name with no folder in it, no drive, no stream, not "." or "..".
bool plain_file_name(std::u16string_view name);

// The arguments after the program's name, the switch first.
std::vector<std::u16string> apply_arguments(const ApplyRequest& request);

// Nothing unless `arguments` (after the program's name) is exactly the
// switch and a valid request: a folder on a drive (never a share), a plain
// name, a process id.
std::optional<ApplyRequest> parse_apply_arguments(std::span<const std::u16string> arguments);

enum class ApplyVerdict : std::uint32_t {
  apply = 0,
  // refusals
  bad_request,
  not_per_machine,
  turned_off,
  no_admin_folder,
  unreadable_file,
  malformed_signature,
  unknown_key,
  bad_signature,
  malformed_manifest,
  expired,
  not_newer,
  wrong_size,
  wrong_hash,
  wrong_publisher,
  not_started,
};

// What is known of the copies in the administrators' folder.
struct ApplyCheck {
  std::string_view manifest;
  std::string_view signature;
  std::span<const PublicKey> keys;
  Verifier verify;
  // The installed program's own version: the program doing the check.
  SemVer installed;
  std::chrono::sys_days today;
  bool allow_loopback_http = false;
  std::uint64_t setup_size = 0;
  // Nothing when the copy could not be read to its end.
  std::optional<Sha256> setup_sha256;
  // The copy's trusted Authenticode signer (SHA-256 of its certificate),
  // and whether it is the installed program's publisher (true when the
  // installed program is not signed).
  std::optional<Sha256> setup_signer;
  bool same_publisher_as_installed = false;
};

// `apply` only for a manifest signed by one of `keys`, not expired, naming
// a version newer than the installed one, whose size and hash are the
// setup's, and whose accepted signers (or, when it names none, the
// installed program's publisher) include the setup's.
ApplyVerdict check_setup_to_apply(const ApplyCheck& check);

// The mode's exit code. Once the setup runs, it is the value of the
// setup's process handle in the caller (a multiple of 4, never 0); a
// refusal is an odd number.
std::uint32_t refusal_exit_code(ApplyVerdict verdict);
// The handle value when `exit_code` carries one.
std::optional<std::uint32_t> handed_handle(std::uint32_t exit_code);

std::string_view describe(ApplyVerdict verdict);

}  // namespace cadre::update
