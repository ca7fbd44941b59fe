// Finding an installed WebView2 runtime, and the dialog shown without one.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <string>

#include "app_impl.hpp"

namespace cadre::win32 {
namespace {

// The runtime's client key, as its installer registers it.
constexpr wchar_t runtime_client[] = L"\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

constexpr wchar_t download_page[] = L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// The installed version ("pv") under one registry location; an empty value
// or 0.0.0.0 is what an uninstall leaves behind.
bool has_installed_version(HKEY root, const std::wstring& key_path) {
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(root, key_path.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &raw) !=
      ERROR_SUCCESS) {
    return false;
  }
  UniqueKey key(raw);
  std::array<wchar_t, 64> version{};
  DWORD type = 0;
  DWORD bytes = static_cast<DWORD>(sizeof(wchar_t) * (version.size() - 1));
  if (::RegQueryValueExW(key.get(), L"pv", nullptr, &type, reinterpret_cast<BYTE*>(version.data()),
                         &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  std::wstring text(version.data());
  return !text.empty() && text != L"0.0.0.0";
}

// The dialog's own window procedure, replaced while it is shown.
WNDPROC dialog_window_procedure = nullptr;

// Escape and the close box reach the dialog as IDCANCEL. A dialog without a
// Cancel button does not close on it everywhere (Wine's task dialogs ignore
// it), so it is turned into a click on OK, which has the same effect.
LRESULT CALLBACK cancel_closes_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
    ::PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
    return 0;
  }
  return ::CallWindowProcW(dialog_window_procedure, dialog, message, wparam, lparam);
}

HRESULT CALLBACK dialog_callback(HWND dialog, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  if (notification == TDN_CREATED) {
    dialog_window_procedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cancel_closes_dialog)));
  } else if (notification == TDN_HYPERLINK_CLICKED) {
    // The dialog stays open.
    ::ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(lparam), nullptr, nullptr,
                    SW_SHOWNORMAL);
  }
  return S_OK;
}

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

}  // namespace

bool webview2_runtime_installed() {
  const std::wstring client(runtime_client);
  return has_installed_version(HKEY_CURRENT_USER, L"Software" + client) ||
         has_installed_version(HKEY_LOCAL_MACHINE, L"SOFTWARE" + client);
}

void show_missing_webview2_runtime_dialog() {
  const std::wstring page(download_page);
  const std::wstring content =
      L"Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from <a href=\"" +
      page + L"\">" + page +
      L"</a>\n\nYou may have it installed on another user account, but it is not available for this one.\n";

  // Version 6 of the common controls (selected by the executable's manifest)
  // is the one that has task dialogs; it is looked up rather than linked so
  // that an executable without that manifest still starts.
  HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
  if (!controls) controls = ::LoadLibraryW(L"comctl32.dll");
  auto task_dialog = controls ? reinterpret_cast<TaskDialogIndirectFunction>(reinterpret_cast<void*>(
                                    ::GetProcAddress(controls, "TaskDialogIndirect")))
                              : nullptr;
  if (task_dialog) {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = L"Error";
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.pfCallback = dialog_callback;
    if (SUCCEEDED(task_dialog(&config, nullptr, nullptr, nullptr))) return;
  }
  // No task dialogs: the same text without the link markup.
  const std::wstring plain =
      L"Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from " + page +
      L"\n\nYou may have it installed on another user account, but it is not available for this one.\n";
  ::MessageBoxW(nullptr, plain.c_str(), L"Error", MB_OK | MB_ICONERROR);
}

}  // namespace cadre::win32
