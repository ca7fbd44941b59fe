#pragma once
// state.json in the updates folder: read, and replaced whole.
#include <filesystem>

#include "cadre/update/state.hpp"

namespace cadre::win32::updates {

// A missing or unreadable file gives a fresh state with a new install id.
update::State load_state(const std::filesystem::path& folder);

// Written beside, flushed, then renamed over the old one: a crash leaves
// either file whole.
bool save_state(const std::filesystem::path& folder, const update::State& state);

}  // namespace cadre::win32::updates
