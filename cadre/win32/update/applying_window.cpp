#include "update/applying_window.hpp"

#include <windows.h>

#include "update/paths.hpp"

namespace cadre::win32::updates {
namespace {

LRESULT CALLBACK applying_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;  // stays until the setup has ended
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

UniqueWindow show_applying_window(const std::string& text) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = applying_procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_WAIT);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"cadre.update.applying";
  ::RegisterClassExW(&window_class);
  const std::wstring title = wide(text);
  const int width = 360, height = 120;
  UniqueWindow window(::CreateWindowExW(
      WS_EX_TOPMOST, window_class.lpszClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE,
      (::GetSystemMetrics(SM_CXSCREEN) - width) / 2, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
      nullptr, nullptr, window_class.hInstance, nullptr));
  if (window) {
    RECT client{};
    ::GetClientRect(window.get(), &client);
    HWND label = ::CreateWindowExW(0, L"STATIC", title.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                   0, 0, client.right, client.bottom, window.get(), nullptr, window_class.hInstance,
                                   nullptr);
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    ::UpdateWindow(window.get());
  }
  return window;
}

}  // namespace cadre::win32::updates
