/*
 * Answers DPI and monitor questions by trying the most precise source first and stepping down when
 * it is absent or fails. A window's DPI falls back to its monitor's, then to the system's, then to
 * 96. Nothing is cached here: each call looks its function up again and reads the current values.
 */
#include "dpi.hpp"

namespace cadre::win32 {
namespace {

// Looks up `name` in a system library, loading it if it is not yet.
template <class Function>
Function system_function(const wchar_t* library, const char* name) {
  // GetModuleHandleW takes no reference, and a library loaded here is never freed, so the returned
  // function pointer stays valid. The search flag confines loading to the system directory.
  HMODULE module = ::GetModuleHandleW(library);
  if (!module) module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return nullptr;
  // Null when the library lacks the export, so callers must test the result before calling it.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

using SetContextFunction = BOOL(WINAPI*)(HANDLE);
using SetAwarenessFunction = HRESULT(WINAPI*)(int);
using SetAwareFunction = BOOL(WINAPI*)();
using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using DpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, PROCESS_PER_MONITOR_DPI_AWARE
// and MDT_EFFECTIVE_DPI, as the system headers define them.
const HANDLE per_monitor_aware_v2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
constexpr int process_per_monitor_dpi_aware = 2;
constexpr int effective_dpi = 0;

unsigned system_dpi() {
  HDC screen = ::GetDC(nullptr);
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  // 96 DPI is a scale of 100 %.
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

MONITORINFO monitor_info(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A null monitor or a failed query yields the primary screen's work area and size, so callers
  // need no error path.
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    info.rcWork = work;
    info.rcMonitor = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  return info;
}

}  // namespace

void declare_dpi_awareness() {
  if (auto set_context = system_function<SetContextFunction>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    // Failure falls through to the older calls. If awareness was already set, the next one reports
    // E_ACCESSDENIED and the chain ends there.
    if (set_context(per_monitor_aware_v2)) return;
  }
  if (auto set_awareness = system_function<SetAwarenessFunction>(L"shcore.dll", "SetProcessDpiAwareness")) {
    HRESULT hr = set_awareness(process_per_monitor_dpi_aware);
    // E_ACCESSDENIED: awareness was already declared (e.g. by a manifest).
    if (SUCCEEDED(hr) || hr == E_ACCESSDENIED) return;
  }
  if (auto set_aware = system_function<SetAwareFunction>(L"user32.dll", "SetProcessDPIAware")) set_aware();
}

unsigned monitor_dpi(HMONITOR monitor) {
  if (auto for_monitor = system_function<DpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor"); monitor && for_monitor) {
    UINT x = 0;
    UINT y = 0;
    // Windows reports the same value for both axes, so x alone is enough.
    if (SUCCEEDED(for_monitor(monitor, effective_dpi, &x, &y)) && x > 0) return x;
  }
  return system_dpi();
}

unsigned window_dpi(HWND window) {
  if (auto for_window = system_function<DpiForWindowFunction>(L"user32.dll", "GetDpiForWindow")) {
    if (UINT dpi = for_window(window); dpi > 0) return dpi;
  }
  // The nearest monitor is used even for a window that lies wholly off screen.
  return monitor_dpi(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

PixelRect work_area(HMONITOR monitor) { return from_rect(monitor_info(monitor).rcWork); }
PixelRect monitor_area(HMONITOR monitor) { return from_rect(monitor_info(monitor).rcMonitor); }

FrameInsets frame_insets(DWORD style, DWORD ex_style, unsigned dpi) {
  // An empty client rectangle grows outwards by the frame: a result of {-8, -31, 8, 8} gives
  // insets 8, 31, 8 and 8. FALSE means that no menu bar is counted.
  RECT rect{0, 0, 0, 0};
  auto adjust = system_function<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (!adjust || !adjust(&rect, style, FALSE, ex_style, dpi)) {
    // Starts again from an empty rectangle, so nothing from the failed attempt is added in. This
    // older call does not take `dpi` into account.
    rect = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return {-rect.left, -rect.top, rect.right, rect.bottom};
}

}  // namespace cadre::win32
