// Shell shortcuts (.lnk) of the installed program: written whole or not at
// all, and read back to tell whose program they start.
#pragma once

#include <windows.h>

// Writes LINK with its target, working folder, icon, description and the
// AppUserModelID that lets the taskbar group the running window with the
// shortcut. The shortcut is saved beside LINK first and then renamed over
// it, so that a killed setup leaves the old shortcut or the new one.
HRESULT write_shortcut(const wchar_t* link, const wchar_t* target, const wchar_t* app_id, const wchar_t* description);

// S_OK when LINK starts TARGET (the same path, whatever the letter case),
// S_FALSE when it starts something else, an error when it cannot be read.
HRESULT shortcut_points_at(const wchar_t* link, const wchar_t* target);
