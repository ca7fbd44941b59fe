#pragma once
// The Windows backend's application state.
#include <windows.h>

#include <set>
#include <string>

#include "cadre/app.hpp"
#include "handles.hpp"

namespace cadre {

struct App::Impl {
  Context context;
  SetupHook setup_hook;
  // Receives the "loop is ready" message; never shown.
  win32::UniqueWindow message_window;
  std::set<std::string, std::less<>> window_labels;
  int open_windows = 0;
  bool com_initialised = false;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    message_window.reset();
    if (com_initialised) ::CoUninitialize();
  }
};

// The web view of a window, handed to download hooks. Embedding the WebView2
// controller is not done yet (README.md); this is where it will live.
class Webview {
 public:
  explicit Webview(HWND window) : window_(window) {}
  HWND window() const { return window_; }

 private:
  HWND window_;
};

namespace win32 {

inline constexpr wchar_t message_window_class[] = L"cadre.message";
inline constexpr wchar_t main_window_class[] = L"cadre.window";
inline constexpr UINT ready_message = WM_APP + 1;

// Whether a WebView2 runtime is installed for this user (per-user or
// per-machine install).
bool webview2_runtime_installed();

// The task dialog shown when no runtime is available; returns when the user
// closes it.
void show_missing_webview2_runtime_dialog();

}  // namespace win32
}  // namespace cadre
