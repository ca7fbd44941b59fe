#pragma once
// The message box that tells the user why the program is about to end,
// in the window's language, with the technical cause after the text: a
// program started from the desktop has no console for standard error.
#include <windows.h>

#include <string>

namespace cadre::win32 {

// Returns once the user has closed the box.
void show_failure_box(HWND owner, const std::string& title, const std::string& text, const std::string& cause);

}  // namespace cadre::win32
