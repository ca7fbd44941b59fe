#pragma once
// The window's notice that a new version is ready, and the setup started
// when the program ends after "Redémarrer maintenant".
#include "update/checker.hpp"

namespace cadre::win32::updates {

void show_notice(Checker& checker);

// For std::atexit: starts the ready setup when the user asked for it.
void apply_at_exit();

}  // namespace cadre::win32::updates
