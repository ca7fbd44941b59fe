#include "one_shot_timer.hpp"

#include <map>

namespace cadre::win32 {
namespace {

// Thread timers carry no pointer of their own: the callables by timer id
// (everything here runs on the one UI thread).
std::map<UINT_PTR, std::function<void()>>& due_work() {
  static std::map<UINT_PTR, std::function<void()>> work;
  return work;
}

void CALLBACK on_timer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  auto found = due_work().find(id);
  if (found == due_work().end()) return;
  std::function<void()> due = std::move(found->second);
  due_work().erase(found);
  due();
}

}  // namespace

void OneShotTimer::start(std::chrono::milliseconds delay, std::function<void()> due) {
  stop();
  const auto ms = delay.count() < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : static_cast<UINT>(delay.count());
  id_ = ::SetTimer(nullptr, 0, ms, on_timer);
  if (!id_) return;
  // The timer's own entry goes when it fires; clear our id then too.
  UINT_PTR id = id_;
  due_work()[id] = [this, id, due = std::move(due)] {
    if (id_ == id) id_ = 0;
    due();
  };
}

void OneShotTimer::stop() {
  if (!id_) return;
  ::KillTimer(nullptr, id_);
  due_work().erase(id_);
  id_ = 0;
}

}  // namespace cadre::win32
