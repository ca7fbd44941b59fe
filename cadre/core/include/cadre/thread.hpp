#pragma once
#include <cstddef>
#include <functional>

#include "cadre/result.hpp"

namespace cadre {

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it
// to finish. The error is the system's reason when the thread cannot start.
Result<void> run_on_thread(std::size_t stack_bytes, std::function<void()> work);

}  // namespace cadre
