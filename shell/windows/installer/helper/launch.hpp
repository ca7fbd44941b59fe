// Starting programs from the setup with the right rights: the installed
// program and the user's browser as the desktop's user, never with the
// setup's administrator rights; the uninstaller of a per-machine copy with
// them.
#pragma once

#include <windows.h>

// Starts TARGET, a program or an address ("https://..."), through the shell
// of the signed-in user (the desktop's Explorer), so that it runs unelevated
// even when this process runs as administrator. A program starts in its own
// folder, an address in none. Without that shell, an unelevated process
// starts TARGET itself; an elevated one refuses (the program would create
// its profile with the wrong rights, and its window would be out of reach
// of the user's later starts; a browser would browse as administrator).
HRESULT start_unelevated(const wchar_t* target);

// Runs PROGRAM with PARAMETERS as administrator (the UAC prompt), waits for
// it and returns its exit code; kElevationDeclined when the prompt was
// declined, kElevationFailed when it could not be started.
// Both lie outside the setup's own exit codes.
constexpr DWORD kElevationDeclined = ERROR_CANCELLED;
constexpr DWORD kElevationFailed = 255;
DWORD run_elevated_and_wait(const wchar_t* program, const wchar_t* parameters);
