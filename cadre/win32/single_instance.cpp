#include "single_instance.hpp"

#include <string>
#include <vector>

namespace cadre::win32 {
namespace {

// How long a second start waits, in all, for an instance that is starting
// or closing; and how long one request may wait for an answer.
constexpr DWORD wait_for_predecessor_ms = 10000;
constexpr UINT answer_timeout_ms = 3000;
constexpr DWORD poll_ms = 100;

bool owns(HANDLE mutex, DWORD timeout) {
  const DWORD waited = ::WaitForSingleObject(mutex, timeout);
  // Abandoned: the previous instance ended without letting go; it is ours.
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

// Asks every other process's message window of this program to come
// forward; true when one said it did.
bool ask_to_come_forward(const std::wstring& title, HWND own_window, const wchar_t* message_class) {
  HWND candidate = nullptr;
  while ((candidate = ::FindWindowExW(HWND_MESSAGE, candidate, message_class, title.c_str())) != nullptr) {
    if (candidate == own_window) continue;
    DWORD process = 0;
    ::GetWindowThreadProcessId(candidate, &process);
    if (process == ::GetCurrentProcessId()) continue;
    // Windows lets only the process the user just started take the
    // foreground; it hands that right on.
    ::AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutW(candidate, come_forward_message, 0, 0, SMTO_ABORTIFHUNG, answer_timeout_ms, &answer) &&
        answer == static_cast<DWORD_PTR>(came_forward)) {
      return true;
    }
  }
  return false;
}

}  // namespace

InstanceClaim claim_single_instance(std::wstring_view identifier, HWND own_window) {
  InstanceClaim claim;
  const std::wstring title(identifier);
  // Local: the user's session. The name may not hold another backslash.
  std::wstring name = title + L".instance";
  for (wchar_t& c : name) {
    if (c == L'\\') c = L'_';
  }
  name = L"Local\\" + name;
  claim.mutex.reset(::CreateMutexW(nullptr, FALSE, name.c_str()));
  // Without a mutex there is no way to tell: run as the only instance.
  if (!claim.mutex) return claim;

  wchar_t message_class[64] = L"";
  ::GetClassNameW(own_window, message_class, 64);
  const ULONGLONG deadline = ::GetTickCount64() + wait_for_predecessor_ms;
  for (;;) {
    if (owns(claim.mutex.get(), 0)) return claim;
    if (ask_to_come_forward(title, own_window, message_class)) {
      claim.mutex.reset();
      claim.handed_over = true;
      return claim;
    }
    // Starting (no answer yet) or closing (its window gone, the mutex still
    // held): wait for it to answer or to end.
    if (owns(claim.mutex.get(), poll_ms)) return claim;
    if (::GetTickCount64() > deadline) {
      // Hung: go on, and let the web view say whether the profile is free.
      claim.mutex.reset();
      return claim;
    }
  }
}

void come_forward(const wchar_t* window_class) {
  struct Search {
    const wchar_t* window_class;
    std::vector<HWND> found;
  } search{window_class, {}};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        wchar_t name[64] = L"";
        ::GetClassNameW(window, name, 64);
        if (std::wstring_view(name) == s.window_class && ::IsWindowVisible(window)) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  for (HWND window : search.found) {
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    ::SetForegroundWindow(window);
  }
}

}  // namespace cadre::win32
