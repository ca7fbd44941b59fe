#pragma once
// A callable run once, later, from the thread's message loop (any loop,
// modal ones included); stopping it, or destroying it, cancels it.
#include <windows.h>

#include <chrono>
#include <functional>

namespace cadre::win32 {

class OneShotTimer {
 public:
  OneShotTimer() = default;
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;
  ~OneShotTimer() { stop(); }

  // Replaces what was set before.
  void start(std::chrono::milliseconds delay, std::function<void()> due);
  void stop();
  bool running() const { return id_ != 0; }

 private:
  UINT_PTR id_ = 0;
};

}  // namespace cadre::win32
