/*
 * Runs a callable on a new thread whose stack reservation the caller chooses, and blocks until
 * that thread has ended, which is why the thread can be handed a bare pointer to `work`.
 */
#include <windows.h>

#include <system_error>

#include "cadre/thread.hpp"
#include "handles.hpp"

namespace cadre {

Result<void> run_on_thread(std::size_t stack_bytes, std::function<void()> work) {
  // std::thread cannot be given a stack size.
  win32::UniqueHandle thread(::CreateThread(
      nullptr, stack_bytes,
      [](LPVOID arg) -> DWORD {
        (*static_cast<std::function<void()>*>(arg))();
        return 0;
      },
      &work, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) {
    return Error{std::system_category().message(static_cast<int>(::GetLastError()))};
  }
  ::WaitForSingleObject(thread.get(), INFINITE);
  return {};
}

}  // namespace cadre
