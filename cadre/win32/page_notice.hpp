#pragma once
// A text a window shows in its client area, where its page would be, while
// it has no page to show (its web view is gone for a while): a static
// control across the window, in the system's message font at the window's
// DPI, read by screen readers as the window's text.
#include <windows.h>

#include <memory>
#include <string>

#include "handles.hpp"

namespace cadre::win32 {

class PageNotice {
 public:
  // Nothing when the control cannot be made or the text is not UTF-8.
  static std::unique_ptr<PageNotice> show(HWND window, const std::string& text);
  ~PageNotice();
  PageNotice(const PageNotice&) = delete;
  PageNotice& operator=(const PageNotice&) = delete;

  // The window's client area or DPI changed.
  void fit();

 private:
  PageNotice(HWND window, HWND label) : window_(window), label_(label) {}
  HWND window_;
  HWND label_;
  UniqueFont font_;
};

}  // namespace cadre::win32
