#pragma once
// The Windows backend's application state.
#include <windows.h>

#include <set>
#include <string>

#include "cadre/app.hpp"
#include "cadre/bridge/endpoint.hpp"
#include "cadre/paths.hpp"
#include "cadre/webview2_origin.hpp"
#include "handles.hpp"

namespace cadre {
namespace win32 {
// The origin the embedded files are served from.
inline constexpr const char* embedded_origin = webview2_embedded_origin.data();
}  // namespace win32

struct App::Impl {
  Context context;
  // Every web view's page bridge.
  bridge::Hub hub{context, win32::embedded_origin, user_folder};
  SetupHook setup_hook;
  // Receives the "loop is ready" message; never shown.
  win32::UniqueWindow message_window;
  std::set<std::string, std::less<>> window_labels;
  int open_windows = 0;
  bool com_initialised = false;
  // Held while this is the user's running instance (single_instance.hpp).
  win32::UniqueHandle instance_mutex;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    message_window.reset();
    // A second start waiting for this one may go on now.
    if (instance_mutex) ::ReleaseMutex(instance_mutex.get());
    if (com_initialised) ::CoUninitialize();
  }
};

// The web view of a window, as download hooks are handed it.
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


}  // namespace win32
}  // namespace cadre
