#pragma once
// A file of the user's profile copied into the administrators' folder, then
// held open so that the copy checked is the copy used.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cadre/update/manifest.hpp"
#include "handles.hpp"

namespace cadre::win32::updates {

struct LockedCopy {
  std::filesystem::path path;
  // Open for reading, with read sharing only: no one writes the copy while
  // this is held, and a program may still be started from it.
  UniqueHandle file;
  std::uint64_t size = 0;
};

// Copies `source`, a plain file of at most `max_bytes`, as `destination`
// (which must not exist). The source is read with read sharing only, so no
// one writes it during the copy. Nothing on any failure, the partial copy
// removed.
std::optional<LockedCopy> copy_locked(const std::filesystem::path& source, const std::filesystem::path& destination,
                                      std::uint64_t max_bytes);

// The whole copy, read from its start.
std::optional<std::string> read_whole(const LockedCopy& copy);
std::optional<update::Sha256> sha256_of_copy(const LockedCopy& copy);

}  // namespace cadre::win32::updates
