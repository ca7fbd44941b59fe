/*
 * Carries an update request across to an elevated process and decides there whether the setup may
 * run. The request is built as four arguments and parsed back strictly, and the setup is then
 * judged by the signed manifest, not by the word of the caller. The answer travels back as an exit
 * code: refusals are odd and handles are multiples of 4, so one number can hold either.
 */
#include "cadre/update/elevated_apply.hpp"

#include <charconv>
#include <limits>

#include "cadre/update/decide.hpp"

namespace cadre::update {
namespace {

// A drive's path: never a share (\\server\...), which would have the
// elevated process sign in to a server the user's programs named, nor a
// device or \\?\ path.
bool local_absolute_path(std::u16string_view path) {
  // The third character matters: "C:setup" is relative to the current folder of that drive and is
  // refused.
  return path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
         path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

std::optional<std::uint32_t> parse_process_id(std::u16string_view text) {
  // Ten digits are enough for 4294967295, the largest 32-bit value, and cannot overflow the 64-bit
  // value below. The range test can therefore wait until after the conversion.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::string digits;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    digits += static_cast<char>(c);
  }
  std::uint64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (value == 0 || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

// The name must stay a single entry of the folder it is joined to, so separators and ".." are out.
// The colon is barred as well, since on Windows it introduces a drive or a named stream of a file.
bool plain_file_name(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
        c == u'>' || c == u'|') {
      return false;
    }
  }
  // Windows drops trailing dots and spaces: the name checked would not be
  // the file opened.
  return name.back() != u'.' && name.back() != u' ';
}

std::vector<std::u16string> apply_arguments(const ApplyRequest& request) {
  // The text holds only ASCII digits, so copying it char by char into UTF-16 is exact.
  std::string id = std::to_string(request.caller);
  return {apply_switch, request.folder, request.setup_name, std::u16string(id.begin(), id.end())};
}

std::optional<ApplyRequest> parse_apply_arguments(std::span<const std::u16string> arguments) {
  if (arguments.size() != 4 || arguments[0] != apply_switch) return std::nullopt;
  ApplyRequest request{arguments[1], arguments[2], 0};
  // A NUL would end the path early in calls that take C strings, so a different folder from the
  // one checked would be opened. In the setup name, plain_file_name already refuses it as a
  // control character.
  if (!local_absolute_path(request.folder) || request.folder.find(u'\0') != std::u16string::npos ||
      !plain_file_name(request.setup_name)) {
    return std::nullopt;
  }
  std::optional<std::uint32_t> caller = parse_process_id(arguments[3]);
  if (!caller) return std::nullopt;
  request.caller = *caller;
  return request;
}

// The manifest must be verified first, because all the later tests compare against its fields. The
// result is the first test that fails.
ApplyVerdict check_setup_to_apply(const ApplyCheck& check) {
  SignedManifest read =
      read_signed_manifest(check.manifest, check.signature, check.keys, check.verify, check.allow_loopback_http);
  switch (read.reason) {
    case Reason::none: break;
    case Reason::malformed_signature: return ApplyVerdict::malformed_signature;
    case Reason::unknown_key: return ApplyVerdict::unknown_key;
    case Reason::bad_signature: return ApplyVerdict::bad_signature;
    // Only malformed_manifest can arrive here, as read_signed_manifest returns no other reason.
    default: return ApplyVerdict::malformed_manifest;
  }
  const Manifest& manifest = *read.manifest;
  if (check.today > manifest.expires) return ApplyVerdict::expired;
  if (compare_precedence(manifest.version, check.installed) <= 0) return ApplyVerdict::not_newer;
  if (check.setup_size != manifest.size) return ApplyVerdict::wrong_size;
  // A hash that could not be computed counts as a wrong one.
  if (!check.setup_sha256 || *check.setup_sha256 != manifest.sha256) return ApplyVerdict::wrong_hash;
  // The publisher comparison is passed on only when the manifest lists no signers.
  if (!signer_accepted(manifest.signers, check.setup_signer,
                       manifest.signers.empty() && check.same_publisher_as_installed)) {
    return ApplyVerdict::wrong_publisher;
  }
  return ApplyVerdict::apply;
}

// The result is odd for every verdict, 3 giving 7 for example, so handed_handle never takes a
// refusal for a handle.
std::uint32_t refusal_exit_code(ApplyVerdict verdict) {
  return 2 * static_cast<std::uint32_t>(verdict) + 1;
}

// An exit code of 420 is returned as a handle, and 7 is not. The upper bound is needed besides the
// test for 4: 0xC0000374, the status for heap corruption, is a multiple of 4.
std::optional<std::uint32_t> handed_handle(std::uint32_t exit_code) {
  // Handle values are multiples of 4; the bound leaves out the NTSTATUS
  // codes a crashed process ends with.
  if (exit_code == 0 || exit_code % 4 != 0 || exit_code >= (1u << 26)) return std::nullopt;
  return exit_code;
}

std::string_view describe(ApplyVerdict verdict) {
  switch (verdict) {
    case ApplyVerdict::apply: return "verified";
    case ApplyVerdict::bad_request: return "the request is malformed";
    case ApplyVerdict::not_per_machine: return "this program is not the per-machine installation";
    case ApplyVerdict::turned_off: return "updates are turned off for this machine";
    case ApplyVerdict::no_admin_folder: return "no folder of the administrators' own could be made";
    case ApplyVerdict::unreadable_file: return "a file could not be copied whole";
    case ApplyVerdict::malformed_signature: return "the signature file is malformed";
    case ApplyVerdict::unknown_key: return "the signature names an unknown key";
    case ApplyVerdict::bad_signature: return "the signature does not match the manifest";
    case ApplyVerdict::malformed_manifest: return "the manifest is malformed";
    case ApplyVerdict::expired: return "the manifest has expired";
    case ApplyVerdict::not_newer: return "the version is not newer than the installed one";
    case ApplyVerdict::wrong_size: return "the setup's size is not the manifest's";
    case ApplyVerdict::wrong_hash: return "the setup's hash is not the manifest's";
    case ApplyVerdict::wrong_publisher: return "the setup is not signed by an accepted publisher";
    case ApplyVerdict::not_started: return "the setup could not be started";
  }
  return "";
}

}  // namespace cadre::update
