/*
 * Keeps each waiting callable in a per-thread map under the id SetTimer gave it; the timer
 * callback, run by that same thread's message loop, finds it there, so the map needs no lock.
 */
#include "timer.hpp"

#include <windows.h>

#include <algorithm>
#include <map>

namespace cadre::win32 {
namespace {

std::map<UINT_PTR, std::function<void()>>& pending() {
  thread_local std::map<UINT_PTR, std::function<void()>> timers;
  return timers;
}

void CALLBACK timer_fired(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  auto found = pending().find(id);
  if (found == pending().end()) return;
  std::function<void()> work = std::move(found->second);
  // Erased before the call, so that `work` may itself call run_after and change the map.
  pending().erase(found);
  if (work) work();
}

}  // namespace

void run_after(std::chrono::milliseconds pause, std::function<void()> work) {
  const auto count = std::clamp<long long>(pause.count(), USER_TIMER_MINIMUM, 0x7FFFFFFF);
  UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(count), timer_fired);
  if (id == 0) {
    // Without a timer the work would never run; late is better than never.
    work();
    return;
  }
  pending()[id] = std::move(work);
}

}  // namespace cadre::win32
