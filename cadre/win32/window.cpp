// A top-level window for one web view.
#include <windows.h>

#include <cmath>
#include <memory>

#include "app_impl.hpp"
#include "cadre/window.hpp"
#include "webview2_start.hpp"
#include "webview_host.hpp"
#include "wide.hpp"

namespace cadre {
namespace {

struct WindowState {
  App::Impl* app = nullptr;
  std::string label;
  std::optional<LogicalSize> min_inner_size;
  double scale = 1.0;
  std::unique_ptr<win32::WebviewHost> webview;
};

constexpr DWORD window_style = WS_OVERLAPPEDWINDOW;
constexpr DWORD window_ex_style = WS_EX_APPWINDOW;

int device_pixels(double logical, double scale) {
  return static_cast<int>(std::lround(logical * scale));
}

// The outer size of a window whose client area is `inner` device pixels.
SIZE outer_size(SIZE inner) {
  RECT rect{0, 0, inner.cx, inner.cy};
  ::AdjustWindowRectEx(&rect, window_style, FALSE, window_ex_style);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<WindowState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_GETMINMAXINFO:
      if (state && state->min_inner_size) {
        SIZE minimum = outer_size({device_pixels(state->min_inner_size->width, state->scale),
                                   device_pixels(state->min_inner_size->height, state->scale)});
        reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {minimum.cx, minimum.cy};
        return 0;
      }
      break;
    case WM_SIZE:
      if (state && state->webview) state->webview->fit_client_area();
      break;
    case WM_MOVE:
      if (state && state->webview) state->webview->window_moved();
      break;
    case WM_ACTIVATE:
      // Keys go to the page, not to the frame around it.
      if (state && state->webview && LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) {
        state->webview->take_focus();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (state && state->webview) state->webview->take_focus();
      break;
    case win32::webview_work_message:
      if (state && state->webview) state->webview->run_queued_work();
      return 0;
    case WM_CLOSE:
      if (state && state->webview) {
        state->webview->request_close();
        return 0;
      }
      break;
    case WM_DESTROY:
      if (state && state->webview) state->webview->close();
      break;
    case WM_NCDESTROY:
      if (state) {
        std::unique_ptr<WindowState> owned(state);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        owned->app->window_labels.erase(owned->label);
        // Closing the last window ends the event loop.
        if (--owned->app->open_windows == 0) ::PostQuitMessage(0);
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

bool register_window_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = win32::main_window_class;
  // The executable's icon group 32512, when it has one.
  window_class.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(32512));
  return ::RegisterClassExW(&window_class) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Creates the native window, hidden, sized and placed as the options say.
Result<win32::UniqueWindow> create_native_window(App::Impl& app, const WindowBuilder::Options& options) {
  if (!register_window_class()) return Error{"the window class could not be registered"};
  std::optional<std::wstring> title = win32::to_wide(options.title);
  if (!title) return Error{"the window title is not valid UTF-8"};

  auto state = std::make_unique<WindowState>();
  state->app = &app;
  state->label = options.label;
  state->min_inner_size = options.min_inner_size;
  state->scale = static_cast<double>(::GetDpiForSystem()) / 96.0;

  SIZE outer = outer_size({device_pixels(options.inner_size.width, state->scale),
                           device_pixels(options.inner_size.height, state->scale)});
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (options.center) {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    x = work.left + ((work.right - work.left) - outer.cx) / 2;
    y = work.top + ((work.bottom - work.top) - outer.cy) / 2;
  }
  HWND window = ::CreateWindowExW(window_ex_style, win32::main_window_class, title->c_str(),
                                  window_style, x, y, outer.cx, outer.cy, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), state.get());
  if (!window) return Error{"the window could not be created"};
  // From here the window owns its state and frees it when destroyed.
  state.release();
  app.window_labels.insert(options.label);
  ++app.open_windows;
  return win32::UniqueWindow(window);
}

}  // namespace

Result<void> WindowBuilder::build() {
  App::Impl& app = app_.impl();
  if (app.window_labels.contains(options_.label)) {
    return Error{"a window with label \"" + options_.label + "\" already exists"};
  }
  std::optional<Webview2Runtime> runtime = win32::find_webview2_runtime_here();
  if (!runtime) {
    win32::show_missing_webview2_runtime_dialog();
    return Error{"WebView2 Runtime not found"};
  }
  Result<win32::UniqueWindow> window = create_native_window(app, options_);
  if (!window) return window.error();
  HWND handle = window.value().get();
  auto webview = win32::WebviewHost::create(app, handle, options_, *runtime);
  if (!webview) return webview.error();  // the window is destroyed unseen
  auto* state = reinterpret_cast<WindowState*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
  state->webview = std::move(webview.value());
  ::ShowWindow(window.value().get(), SW_SHOWNORMAL);
  ::SetForegroundWindow(window.value().get());
  // The shell owns the window from now on; it goes when the user closes it.
  window.value().release_ownership();
  return {};
}

}  // namespace cadre
