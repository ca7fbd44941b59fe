#pragma once
// Authenticode: a downloaded setup must come from the running program's own
// publisher when the program is signed.
#include <filesystem>

namespace cadre::win32 {

// True when the running program carries no trusted signature (nothing to
// compare with), or when `setup` carries a trusted one whose signer has the
// same subject.
bool same_publisher_as_running_program(const std::filesystem::path& setup);

}  // namespace cadre::win32
