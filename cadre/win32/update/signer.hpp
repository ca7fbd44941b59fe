#pragma once
// Authenticode: a downloaded setup must come from the running program's own
// publisher when the program is signed.
#include <filesystem>
#include <optional>

#include "cadre/update/manifest.hpp"

namespace cadre::win32 {

// True when the running program carries no trusted signature (nothing to
// compare with), or when `setup` carries a trusted one whose signer has the
// same subject.
bool same_publisher_as_running_program(const std::filesystem::path& setup);

// SHA-256 of the certificate (DER) that made a trusted Authenticode
// signature on `file`; nothing for an unsigned or untrusted file.
std::optional<update::Sha256> trusted_signer_certificate(const std::filesystem::path& file);

}  // namespace cadre::win32
