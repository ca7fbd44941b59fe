#pragma once
// Ourdin's updates on Windows: the compiled-in manifest address and keys,
// the administrators' policy key and the texts the user sees.
#include "cadre/updater.hpp"

namespace ourdin {

cadre::UpdaterSettings updater_settings();

}  // namespace ourdin
