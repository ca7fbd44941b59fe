#pragma once
// One running program per user session, as on Linux: a second start asks the
// first to come forward and ends.
#include <windows.h>

#include <string_view>

#include "handles.hpp"

namespace cadre::win32 {

// Sent to the running instance's message window; it answers
// `came_forward` once it has brought its windows to the front.
inline constexpr UINT come_forward_message = WM_APP + 2;
inline constexpr LRESULT came_forward = 0x4F4B;

struct InstanceClaim {
  // Held for the life of the process when this is the running instance.
  UniqueHandle mutex;
  // A running instance took the request to come forward: end at once.
  bool handed_over = false;
};

// `identifier` names the program (its message window carries it as title);
// `own_window` is this process's message window, never asked. Waits a few
// seconds for an instance that neither answers nor ends (one still starting
// or closing) before going on alone.
InstanceClaim claim_single_instance(std::wstring_view identifier, HWND own_window);

// The running instance's side: restores and raises its top-level windows of
// `window_class` on the calling thread.
void come_forward(const wchar_t* window_class);

}  // namespace cadre::win32
