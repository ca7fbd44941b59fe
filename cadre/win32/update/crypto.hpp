#pragma once
// The update path's cryptography, all of it Windows' own (CNG): ECDSA P-256
// signature checks, SHA-256 of a file, random install ids.
#include <filesystem>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cadre/update/manifest.hpp"
#include "cadre/update/signature.hpp"

namespace cadre::win32 {

update::Verifier cng_verifier();

std::optional<update::Sha256> sha256_of_bytes(std::span<const std::uint8_t> bytes);

// Nothing when the file cannot be read to its end.
std::optional<update::Sha256> sha256_of_file(const std::filesystem::path& path);
// From the handle's current position to the end.
std::optional<update::Sha256> sha256_of_open_file(void* file);

// 32 hex digits from the system's random number generator.
std::optional<std::string> random_install_id();

}  // namespace cadre::win32
