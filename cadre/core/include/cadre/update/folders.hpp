#pragma once
// The updater's folder in the profile: one folder per downloaded version,
// holding its setup, the helper that runs it and the exit code it kept.
#include <filesystem>
#include <optional>
#include <string>

#include "cadre/update/state.hpp"

namespace cadre::update {

// The setup's exit code, written by the helper beside the setup.
inline constexpr char result_file_name[] = "setup-result.txt";

std::filesystem::path version_folder(const std::filesystem::path& updates, const std::string& version);

// Removes every version folder but the ready setup's (all of them are the
// updater's own).
void remove_other_versions(const std::filesystem::path& updates, const State& state);

// The exit code kept in `folder`; nothing when there is none or it does not
// read as a number.
std::optional<int> read_kept_result(const std::filesystem::path& folder);

}  // namespace cadre::update
