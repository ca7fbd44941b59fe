// Window, monitor and web-view facts for the page bridge, from Win32. The
// program declares no DPI awareness, so the system's coordinates are the
// ones the window lives in, and its scale factor is the window's DPI over 96.
#include "bridge_window.hpp"

#include <string>

#include "handles.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

using bridge::Monitor;
using bridge::Point;
using bridge::Size;

double scale_of(HWND window) {
  UINT dpi = ::GetDpiForWindow(window);
  // GetDpiForWindow gives 0 for a handle that is not a window, and the scale then falls back to
  // 1.0. Otherwise 96 DPI is 1.0 and 120 DPI is 1.25.
  return dpi ? static_cast<double>(dpi) / 96.0 : 1.0;
}

// Every bit of `style` must be set, not just one: WS_CAPTION is WS_BORDER and WS_DLGFRAME
// together, so a window with a mere border does not count as having a caption.
bool has_style(HWND window, LONG_PTR style) { return (::GetWindowLongPtrW(window, GWL_STYLE) & style) == style; }

// Empty for a null handle, which current_monitor() can pass in, and for a monitor whose details
// cannot be read.
std::optional<Monitor> monitor_facts(HMONITOR monitor) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW that this is the extended structure, with room for the device
  // name; it must be set before the call.
  info.cbSize = sizeof info;
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) return std::nullopt;
  Monitor facts;
  if (info.szDevice[0] != L'\0') facts.name = utf16_to_utf8(to_u16(info.szDevice));
  const RECT& whole = info.rcMonitor;
  const RECT& work = info.rcWork;
  facts.position = Point{static_cast<double>(whole.left), static_cast<double>(whole.top)};
  // The right and bottom edges are exclusive, so the plain difference is the size. A monitor left
  // of the primary one may span -1920 to 0: position -1920, width 1920.
  facts.size = Size{static_cast<double>(whole.right - whole.left), static_cast<double>(whole.bottom - whole.top)};
  facts.work_area_position = Point{static_cast<double>(work.left), static_cast<double>(work.top)};
  facts.work_area_size = Size{static_cast<double>(work.right - work.left), static_cast<double>(work.bottom - work.top)};
  // This is the system's DPI, so each monitor in a list reports the same factor.
  facts.scale_factor = static_cast<double>(::GetDpiForSystem()) / 96.0;
  return facts;
}

// `list` is the address of the vector in monitors(). Returning TRUE even when a monitor could not
// be read skips that one and keeps the enumeration going.
BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  if (auto facts = monitor_facts(monitor)) reinterpret_cast<std::vector<Monitor>*>(list)->push_back(std::move(*facts));
  return TRUE;
}

Result<RECT> window_rect(HWND window) {
  RECT rect{};
  if (!::GetWindowRect(window, &rect)) return Error{"the window's position is not known"};
  return rect;
}

Size client_size(HWND window) {
  // Zeroed first because the call's result is not checked: if it fails, the size comes out as 0 by
  // 0.
  RECT client{};
  ::GetClientRect(window, &client);
  return Size{static_cast<double>(client.right - client.left), static_cast<double>(client.bottom - client.top)};
}

}  // namespace

std::string Win32BridgeWindow::title() const {
  int length = ::GetWindowTextLengthW(window_);
  // One more than the length, for the terminator that GetWindowTextW also writes: a five-letter
  // title needs a buffer of six.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // Cut to the count really copied, which drops the terminator and any surplus, as the reported
  // length may exceed the text's.
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window_, text.data(), length + 1)));
  return utf16_to_utf8(to_u16(text)).value_or("");
}

Result<Point> Win32BridgeWindow::inner_position() const {
  // The client area's own corner, turned into screen coordinates; outer_position() gives the
  // frame's corner instead.
  POINT origin{0, 0};
  if (!::ClientToScreen(window_, &origin)) return Error{"the window's position is not known"};
  return Point{static_cast<double>(origin.x), static_cast<double>(origin.y)};
}

Result<Point> Win32BridgeWindow::outer_position() const {
  Result<RECT> rect = window_rect(window_);
  if (!rect) return rect.error();
  return Point{static_cast<double>(rect.value().left), static_cast<double>(rect.value().top)};
}

Size Win32BridgeWindow::inner_size() const { return client_size(window_); }

Result<Size> Win32BridgeWindow::outer_size() const {
  Result<RECT> rect = window_rect(window_);
  if (!rect) return rect.error();
  const RECT& r = rect.value();
  return Size{static_cast<double>(r.right - r.left), static_cast<double>(r.bottom - r.top)};
}

double Win32BridgeWindow::scale_factor() const { return scale_of(window_); }

bool Win32BridgeWindow::flag(bridge::WindowFlag which) const {
  using bridge::WindowFlag;
  switch (which) {
    // The shell never makes a window full-screen.
    case WindowFlag::fullscreen: return false;
    case WindowFlag::minimized: return ::IsIconic(window_) != FALSE;
    case WindowFlag::maximized: return ::IsZoomed(window_) != FALSE;
    // Topmost is an extended style, kept apart from the GWL_STYLE bits that has_style() reads.
    case WindowFlag::always_on_top: return (::GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    case WindowFlag::focused: return ::GetForegroundWindow() == window_;
    case WindowFlag::decorated: return has_style(window_, WS_CAPTION);
    case WindowFlag::resizable: return has_style(window_, WS_THICKFRAME);
    case WindowFlag::maximizable: return has_style(window_, WS_MAXIMIZEBOX);
    case WindowFlag::minimizable: return has_style(window_, WS_MINIMIZEBOX);
    case WindowFlag::closable: return has_style(window_, WS_SYSMENU);
    case WindowFlag::visible: return ::IsWindowVisible(window_) != FALSE;
    case WindowFlag::enabled: return ::IsWindowEnabled(window_) != FALSE;
  }
  return false;
}

// The apps' light or dark mode, as the user chose it in the settings.
bridge::Theme Win32BridgeWindow::theme() const {
  // Dark needs a value that was read and is 0; if it is missing or not a DWORD, the answer is
  // light.
  DWORD light = 1;
  DWORD size = sizeof light;
  if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) == ERROR_SUCCESS &&
      light == 0) {
    return bridge::Theme::dark;
  }
  return bridge::Theme::light;
}

Result<Point> Win32BridgeWindow::cursor_position() const {
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) return Error{"there is no pointer"};
  return Point{static_cast<double>(cursor.x), static_cast<double>(cursor.y)};
}

std::optional<Monitor> Win32BridgeWindow::current_monitor() const {
  // A window that touches no monitor gives a null handle, and so no monitor, rather than the
  // nearest one.
  return monitor_facts(::MonitorFromWindow(window_, MONITOR_DEFAULTTONULL));
}

std::optional<Monitor> Win32BridgeWindow::primary_monitor() const {
  // The primary monitor's top left corner is the origin of the screen coordinates, so this point
  // lies on it.
  return monitor_facts(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

std::vector<Monitor> Win32BridgeWindow::monitors() const {
  // The enumeration finishes before the call returns, so handing the callback a pointer to this
  // local is sound.
  std::vector<Monitor> list;
  ::EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

// The web view fills the client area.
Point Win32BridgeWindow::webview_position() const { return Point{0, 0}; }
Size Win32BridgeWindow::webview_size() const { return client_size(window_); }

void Win32BridgeWindow::set_title(std::string_view title) {
  // A title that cannot be converted leaves the present one in place.
  if (std::optional<std::wstring> text = to_wide(title)) ::SetWindowTextW(window_, text->c_str());
}

// SW_RESTORE also brings back a minimized window, so passing false affects more than maximized
// ones.
void Win32BridgeWindow::set_maximized(bool maximized) { ::ShowWindow(window_, maximized ? SW_MAXIMIZE : SW_RESTORE); }

// The runtime opens its developer tools in a window of their own, which the
// user closes; there is no call to close them.
void Win32BridgeWindow::toggle_devtools() {
  if (open_devtools_) open_devtools_();
}

// As the close button would; the window goes from the message loop.
void Win32BridgeWindow::close() { ::PostMessageW(window_, WM_CLOSE, 0, 0); }

void Win32BridgeWindow::deliver(std::string_view text) {
  // Without a callback the text is dropped.
  if (deliver_) deliver_(text);
}

}  // namespace cadre::win32
