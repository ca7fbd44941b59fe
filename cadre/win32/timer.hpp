#pragma once
// Work to do on this thread after a pause, from whatever message loop runs
// then (the main loop or a nested one): a thread timer without a window.
#include <chrono>
#include <functional>

namespace cadre::win32 {

// Runs `work` once, on the calling thread, no sooner than `pause` from now.
// Nothing cancels it: work that may come too late checks for itself.
void run_after(std::chrono::milliseconds pause, std::function<void()> work);

}  // namespace cadre::win32
