/*
 * Saves a window's placement and styles, strips its frame and stretches it over its monitor, then
 * puts the saved state back. The active flag pairs the calls: a second enter cannot overwrite the
 * saved state with the fullscreen one, and a leave without an enter does nothing.
 */
#include "fullscreen.hpp"

#include "dpi.hpp"

namespace cadre::win32 {

void FullscreenFrame::enter(HWND window) {
  if (active_) return;
  placement_ = {};
  placement_.length = sizeof placement_;
  // Without a placement to return to, the window is left untouched and inactive.
  if (!::GetWindowPlacement(window, &placement_)) return;
  style_ = ::GetWindowLongPtrW(window, GWL_STYLE);
  ex_style_ = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  // Set before the changes below, which send messages to the window synchronously; a handler
  // asking active() already gets the new state.
  active_ = true;
  ::SetWindowLongPtrW(window, GWL_STYLE, style_ & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME));
  ::SetWindowLongPtrW(window, GWL_EXSTYLE,
                      ex_style_ & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE |
                                                        WS_EX_STATICEDGE));
  // The whole monitor, taskbar included, as a browser's fullscreen does.
  const PixelRect monitor = monitor_area(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
  ::SetWindowPos(window, HWND_TOP, monitor.left, monitor.top, monitor.width(), monitor.height(),
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void FullscreenFrame::leave(HWND window) {
  if (!active_) return;
  active_ = false;
  ::SetWindowLongPtrW(window, GWL_STYLE, style_);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, ex_style_);
  ::SetWindowPlacement(window, &placement_);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

}  // namespace cadre::win32
