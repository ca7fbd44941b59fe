/*
 * Runs work on a new thread with a chosen stack size and waits for it to end, turning pthread
 * error codes into Error results.
 */
#include <pthread.h>

#include <cstring>

#include "cadre/thread.hpp"

namespace cadre {

Result<void> run_on_thread(std::size_t stack_bytes, std::function<void()> work) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return Error{std::strerror(rc)};
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread{};
  if (rc == 0) {
    rc = pthread_create(
        &thread, &attr,
        [](void* arg) -> void* {
          (*static_cast<std::function<void()>*>(arg))();
          return nullptr;
        },
        &work);
  }
  pthread_attr_destroy(&attr);
  if (rc != 0) return Error{std::strerror(rc)};
  // The thread uses the caller's work by address, so this function must outlast it.
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace cadre
