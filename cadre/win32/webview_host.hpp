#pragma once
// A window's WebView2 web view: its environment and controller, the
// embedded files served to it, and the window builder's hooks.
#include <windows.h>

#include <memory>

#include "app_impl.hpp"
#include "cadre/window.hpp"
#include "cadre/webview2_search.hpp"

namespace cadre::win32 {

// Posted to the window when work queued by a web view notification is due.
inline constexpr UINT webview_work_message = WM_APP + 2;

class WebviewHost {
 public:
  // Creates the environment and the controller inside `window`, pumping
  // messages until both exist or creation has failed (the error names the
  // runtime's HRESULT), then attaches the hooks and opens the first page.
  static Result<std::unique_ptr<WebviewHost>> create(App::Impl& app, HWND window,
                                                     const WindowBuilder::Options& options,
                                                     const Webview2Runtime& runtime);
  ~WebviewHost();
  WebviewHost(const WebviewHost&) = delete;
  WebviewHost& operator=(const WebviewHost&) = delete;

  void fit_client_area();
  // The window was resized; a minimised window's view is hidden so that its
  // page stops rendering, and shown again when the window comes back.
  void window_sized(bool minimised);
  // The window's monitor scale changed (its new DPI / 96).
  void scale_changed(double scale);
  void window_moved();
  void take_focus();
  void run_queued_work();
  // The user asks to close the window: the page and the user are asked
  // first; the window is destroyed when they agree.
  void request_close();
  // WM_QUERYENDSESSION: whether the user's session may end now, after the
  // same checks as a close (`forced`: it ends whatever the answer).
  bool session_may_end(bool forced);
  // WM_ENDSESSION when the session goes on after all.
  void session_goes_on();
  // Closes the controller and drops every handler; the window is going.
  void close();

  struct State;

 private:
  explicit WebviewHost(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace cadre::win32
