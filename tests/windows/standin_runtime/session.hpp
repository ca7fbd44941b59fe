#pragma once
// What Windows does at the end of the user's session (log-off, shutdown), as
// seen by the program's main window: WM_QUERYENDSESSION, then WM_ENDSESSION
// with the outcome, and after a session that ends, the end of the process.
// What the program tells Windows meanwhile (ShutdownBlockReasonCreate and
// ...Destroy, which Wine only stubs) is read by taking the place of those
// two functions in the program's import table.
#include <windows.h>

namespace standin {

// The process's exit status when the session ended it.
inline constexpr UINT session_end_status = 90;

// Sends WM_QUERYENDSESSION (a log-off) and records the answer and the
// reason the program holds the session up with, if any.
void query_end_session(HWND window);
// Sends WM_ENDSESSION; when the session ends, records so and ends the
// process at once, as Windows does once every window has answered.
void end_session(HWND window, bool ending);
// Whether the scenario's log-off has killed the browser process
// (`logoff-kills-browser`).
bool browser_killed_at_logoff();

}  // namespace standin
