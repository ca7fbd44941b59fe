#pragma once
// "Updating…": the helper's small window while the setup runs.
#include <string>

#include "handles.hpp"

namespace cadre::win32::updates {

// In the middle of the screen, without buttons; it stays until destroyed.
UniqueWindow show_applying_window(const std::string& text);

}  // namespace cadre::win32::updates
