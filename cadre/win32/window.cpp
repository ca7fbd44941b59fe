// A top-level window for one web view.
#include <windows.h>

#include <cmath>
#include <memory>
#include <string>

#include "app_impl.hpp"
#include "cadre/window.hpp"
#include "cadre/window_geometry.hpp"
#include "dpi.hpp"
#include "webview2_start.hpp"
#include "webview_host.hpp"
#include "wide.hpp"

namespace cadre {
namespace {

struct WindowState {
  App::Impl* app = nullptr;
  std::string label;
  std::optional<LogicalSize> min_inner_size;
  // The DPI the window is laid out for: its monitor's, updated when it moves
  // to a monitor of another scale.
  unsigned dpi = 96;
  // What shows before the web view paints; none for the system's colour.
  win32::Owner<HBRUSH, win32::delete_brush> background;
  std::unique_ptr<win32::WebviewHost> webview;
  // A close asked for while the web view was being created, carried out
  // once it exists.
  bool close_pending = false;
  // Set once the window exists: from then on it owns this state. A
  // creation that fails part-way still sends WM_NCDESTROY, while the
  // builder owns the state.
  bool owned_by_window = false;
};

constexpr DWORD window_style = WS_OVERLAPPEDWINDOW;
constexpr DWORD window_ex_style = WS_EX_APPWINDOW;

// The frame around the client area at `dpi`.
FrameInsets frame_at(unsigned dpi) { return win32::frame_insets(window_style, window_ex_style, dpi); }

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
        // Where the minimum does not fit the monitor, the work area is the
        // minimum: the window must still fit on the screen.
        const PixelSize minimum = minimum_outer_size(
            device_size(state->min_inner_size->width, state->min_inner_size->height, scale_for_dpi(state->dpi)),
            frame_at(state->dpi), win32::work_area(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)));
        reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {minimum.width, minimum.height};
        return 0;
      }
      break;
    case WM_DPICHANGED:
      if (state) {
        state->dpi = HIWORD(wparam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (state->webview) {
          state->webview->scale_changed(scale_for_dpi(state->dpi));
          state->webview->fit_client_area();
        }
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (state && state->background) {
        RECT client{};
        ::GetClientRect(window, &client);
        ::FillRect(reinterpret_cast<HDC>(wparam), &client, state->background.get());
        return 1;
      }
      break;
    case WM_CTLCOLORSTATIC:
      // A notice where the page would be: on the window's own background,
      // in black or white, whichever stands out from it.
      if (state && state->background) {
        LOGBRUSH colour{};
        ::GetObjectW(state->background.get(), sizeof colour, &colour);
        const int light = (GetRValue(colour.lbColor) * 299 + GetGValue(colour.lbColor) * 587 +
                                GetBValue(colour.lbColor) * 114) / 1000;
        auto dc = reinterpret_cast<HDC>(wparam);
        ::SetBkColor(dc, colour.lbColor);
        ::SetTextColor(dc, light < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(state->background.get());
      }
      break;
    case WM_SIZE:
      if (state && state->webview) state->webview->window_sized(wparam == SIZE_MINIMIZED);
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
      if (state) {
        // The web view is still being created (the window is shown, its
        // page not yet): destroying the window now would pull it from under
        // the creation.
        state->close_pending = true;
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      if (state && state->webview) {
        const bool forced = (static_cast<DWORD>(lparam) & ENDSESSION_CRITICAL) != 0;
        return state->webview->session_may_end(forced) ? TRUE : FALSE;
      }
      break;
    case WM_ENDSESSION:
      if (state && state->webview) {
        if (wparam) {
          // The session ends: Windows may end the process as soon as this
          // returns, so everything that must not stay behind (downloads'
          // placeholders, the runtime's partial files) goes now.
          ::DestroyWindow(window);
        } else {
          state->webview->session_goes_on();
        }
        return 0;
      }
      break;
    case WM_DESTROY:
      if (state && state->webview) state->webview->close();
      break;
    case WM_NCDESTROY:
      if (state && !state->owned_by_window) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      } else if (state) {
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
  if (options.background) {
    state->background.reset(
        ::CreateSolidBrush(RGB(options.background->red, options.background->green, options.background->blue)));
  }

  // Sized for the monitor it opens on (the primary one) and kept inside its
  // work area, title bar on screen.
  HMONITOR monitor = ::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  state->dpi = win32::monitor_dpi(monitor);
  const double scale = scale_for_dpi(state->dpi);
  std::optional<PixelSize> min_client;
  if (options.min_inner_size) {
    min_client = device_size(options.min_inner_size->width, options.min_inner_size->height, scale);
  }
  const PixelRect work = win32::work_area(monitor);
  const PixelRect placed = place_window(device_size(options.inner_size.width, options.inner_size.height, scale),
                                        min_client, frame_at(state->dpi), work, options.center, {work.left, work.top});
  int x = options.center ? placed.left : CW_USEDEFAULT;
  int y = options.center ? placed.top : CW_USEDEFAULT;
  // Cleared first: a failure that sets no error of its own (a window
  // procedure's refusal, a missing display driver under Wine) would
  // otherwise report whatever an earlier call left.
  ::SetLastError(0);
  HWND window = ::CreateWindowExW(window_ex_style, win32::main_window_class, title->c_str(), window_style, x, y,
                                  placed.width(), placed.height(), nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                  state.get());
  if (!window) {
    const DWORD failure = ::GetLastError();
    return Error{failure ? "the window could not be created (error " + std::to_string(failure) + ")"
                         : std::string("the window could not be created (the system gave no reason)")};
  }
  // From here the window owns its state and frees it when destroyed.
  state->owned_by_window = true;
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
  // Shown before the controller is created, in the builder's background
  // colour until the page paints: a controller created in a hidden window
  // can stay blank and take no input once the window is shown (feedback
  // reports #1077, #4763, #5673), and the reports' mitigations after showing
  // (moving, resizing, toggling the controller's visibility, repainting)
  // do not reliably help. A failed creation destroys the window again.
  ::ShowWindow(handle, SW_SHOWNORMAL);
  ::SetForegroundWindow(handle);
  auto webview = win32::WebviewHost::create(app, handle, options_, *runtime);
  if (!webview) return webview.error();  // the window is destroyed unseen
  auto* state = reinterpret_cast<WindowState*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (!state) return Error{"the window went while its web view was being created"};
  state->webview = std::move(webview.value());
  if (state->close_pending) ::PostMessageW(handle, WM_CLOSE, 0, 0);
  // The shell owns the window from now on; it goes when the user closes it.
  window.value().release_ownership();
  return {};
}

}  // namespace cadre
