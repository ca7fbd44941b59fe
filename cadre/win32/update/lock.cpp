/*
 * Takes a named mutex on construction and releases it on destruction only if the wait succeeded.
 */
#include "update/lock.hpp"

#include "update/paths.hpp"

namespace cadre::win32::updates {

UpdateLock::UpdateLock(const UpdaterSettings& settings, DWORD wait_ms) {
  const std::wstring name = L"Local\\" + wide(settings.identifier) + L".update";
  mutex_.reset(::CreateMutexW(nullptr, FALSE, name.c_str()));
  if (!mutex_) return;
  DWORD result = ::WaitForSingleObject(mutex_.get(), wait_ms);
  // An abandoned mutex, whose owner ended without releasing it, still passes to this thread.
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

UpdateLock::~UpdateLock() {
  if (held_) ::ReleaseMutex(mutex_.get());
}

}  // namespace cadre::win32::updates
