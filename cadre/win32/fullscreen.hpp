#pragma once
// A window that a page's element takes fullscreen: borderless over its whole
// monitor, and afterwards exactly as it was (place, size, maximised or not,
// frame).
#include <windows.h>

namespace cadre::win32 {

class FullscreenFrame {
 public:
  void enter(HWND window);
  void leave(HWND window);
  bool active() const { return active_; }

 private:
  bool active_ = false;
  LONG_PTR style_ = 0;
  LONG_PTR ex_style_ = 0;
  WINDOWPLACEMENT placement_{};
};

}  // namespace cadre::win32
