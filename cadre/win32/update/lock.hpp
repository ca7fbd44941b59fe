#pragma once
// The updater's own lock, per user session: one updater at a time, and the
// next start waits for the helper to have kept the setup's result.
#include <windows.h>

#include "cadre/updater.hpp"
#include "handles.hpp"

namespace cadre::win32::updates {

class UpdateLock {
 public:
  UpdateLock(const UpdaterSettings& settings, DWORD wait_ms);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  bool held() const { return held_; }

 private:
  UniqueHandle mutex_;
  bool held_ = false;
};

}  // namespace cadre::win32::updates
