// Finding the WebView2 runtime, starting an environment on it, and the
// dialog shown without one.
#include <windows.h>
#include <commctrl.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

#include "environment_options.hpp"
#include "handles.hpp"
#include "running_program.hpp"
#include "webview2_start.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

constexpr wchar_t download_page[] = L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

std::wstring wide_of(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::optional<std::u16string> environment_variable(std::u16string_view name) {
  std::wstring wide_name = wide_of(name);
  DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return to_u16(value);
}

std::optional<std::u16string> registry_value(RegistryRoot root, bool view32, std::u16string_view key,
                                             std::u16string_view name) {
  HKEY raw = nullptr;
  const REGSAM access = KEY_QUERY_VALUE | (view32 ? KEY_WOW64_32KEY : 0);
  if (::RegOpenKeyExW(root == RegistryRoot::machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, wide_of(key).c_str(), 0,
                      access, &raw) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  UniqueKey opened(raw);
  const std::wstring value_name = wide_of(name);
  DWORD type = 0;
  DWORD bytes = 0;
  if (::RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type == REG_DWORD) {
    DWORD number = 0;
    bytes = sizeof number;
    if (::RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number),
                           &bytes) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    std::wstring text = std::to_wstring(number);
    return to_u16(text);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (::RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  buffer.back() = L'\0';
  std::wstring text(buffer.data());
  if (type == REG_EXPAND_SZ) {
    DWORD size = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    std::wstring expanded(size, L'\0');
    if (size != 0 && ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size) == size) {
      expanded.resize(size - 1);
      text = expanded;
    }
  }
  return to_u16(text);
}

bool file_exists(std::u16string_view path) {
  DWORD attributes = ::GetFileAttributesW(wide_of(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::u16string known_folder_text(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  HRESULT hr = ::SHGetKnownFolderPath(id, 0, nullptr, &raw);
  CoTaskString owned(raw);
  if (FAILED(hr) || !owned) return {};
  return to_u16(owned.get());
}

Webview2System this_machine() {
  Webview2System system;
  system.environment = environment_variable;
  system.registry = registry_value;
  system.file_exists = file_exists;
  const std::wstring program = running_program_path();
  const std::size_t slash = program.find_last_of(L"\\/");
  system.program_folder = to_u16(program.substr(0, slash == std::wstring::npos ? 0 : slash));
  system.program_file_name = to_u16(program.substr(slash == std::wstring::npos ? 0 : slash + 1));
  // Set at start by the application, before any window.
  PWSTR aumid = nullptr;
  if (SUCCEEDED(::GetCurrentProcessExplicitAppUserModelID(&aumid)) && aumid) system.app_user_model_id = to_u16(aumid);
  ::CoTaskMemFree(aumid);
#if defined(__x86_64__) || defined(_M_X64)
  system.architecture = u"x64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  system.architecture = u"arm64";
#else
  system.architecture = u"x86";
#endif
  system.local_app_data = known_folder_text(FOLDERID_LocalAppData);
  system.program_files_x86 = known_folder_text(FOLDERID_ProgramFilesX86);
  return system;
}

// Libraries stay loaded for the life of the process: the environment and
// everything made from it run code from them.
HMODULE load_library(const std::u16string& path) {
  return ::LoadLibraryExW(wide_of(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <class Function>
Function export_of(HMODULE library, const char* name) {
  return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name))) : nullptr;
}

using LoaderVersionFunction = HRESULT(STDMETHODCALLTYPE*)(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);

// One attempt; `done` hears of its end, successful or not.
void start_creation(const Webview2Runtime& runtime, const std::wstring& data_folder,
                    const ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>& handler) {
  HMODULE library = load_library(runtime.library);
  HRESULT hr = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  const ComPtr<ICoreWebView2EnvironmentOptions> options = environment_options();
  if (runtime.kind == Webview2RuntimeKind::loader) {
    if (auto create = export_of<LoaderCreateEnvironmentFunction>(library, kLoaderCreateEnvironmentExport)) {
      hr = create(nullptr, data_folder.c_str(), options.get(), handler.get());
    }
  } else {
    if (auto create = export_of<RuntimeCreateEnvironmentFunction>(library, kRuntimeCreateEnvironmentExport)) {
      hr = create(true, runtime.runtime_type(), data_folder.c_str(), options.get(), handler.get());
    }
  }
  if (FAILED(hr)) handler->Invoke(hr, nullptr);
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

std::optional<Webview2Runtime> find_webview2_runtime_here() {
  std::optional<Webview2Runtime> runtime = find_webview2_runtime(this_machine());
  // The loader does its own search; it is asked, so that the dialog and the
  // loader cannot disagree.
  if (runtime && runtime->kind == Webview2RuntimeKind::loader) {
    auto version = export_of<LoaderVersionFunction>(load_library(runtime->library),
                                                    "GetAvailableCoreWebView2BrowserVersionString");
    PWSTR raw = nullptr;
    HRESULT hr = version ? version(nullptr, &raw) : E_NOINTERFACE;
    CoTaskString owned(raw);
    if (FAILED(hr)) return std::nullopt;
  }
  return runtime;
}

void create_webview2_environment(const Webview2Runtime& runtime, const std::filesystem::path& data_folder,
                                 EnvironmentCreated done) {
  std::wstring folder = data_folder.wstring();
  // The loader applies the overrides itself; without it they are applied here.
  if (runtime.kind != Webview2RuntimeKind::loader) {
    if (auto imposed = webview2_user_data_folder_override(this_machine())) folder = wide_of(*imposed);
  }
  // Tried once: a failure goes back to the caller, who tries again with a
  // new environment of a runtime searched for again.
  auto shared_done = std::make_shared<EnvironmentCreated>(std::move(done));
  auto first = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [shared_done](HRESULT hr, ICoreWebView2Environment* created) -> HRESULT {
        ComPtr<ICoreWebView2Environment> environment;
        if (SUCCEEDED(hr) && created) environment = ComPtr<ICoreWebView2Environment>::share(created).as<ICoreWebView2Environment>();
        EnvironmentCreated finish = std::move(*shared_done);
        if (finish) finish(environment ? S_OK : (FAILED(hr) ? hr : E_NOINTERFACE), environment);
        return S_OK;
      });
  start_creation(runtime, folder, first);
}

namespace {

// The error dialog with `before` + the download page + `after`, the page a
// link that opens in the user's browser.
void show_runtime_dialog(const std::wstring& before, const std::wstring& after) {
  const std::wstring page(download_page);
  const std::wstring content = before + L"<a href=\"" + page + L"\">" + page + L"</a>" + after;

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
  const std::wstring plain = before + page + after;
  ::MessageBoxW(nullptr, plain.c_str(), L"Error", MB_OK | MB_ICONERROR);
}

}  // namespace

void show_missing_webview2_runtime_dialog() {
  show_runtime_dialog(L"Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from ",
                      L"\n\nYou may have it installed on another user account, but it is not available for this one.\n");
}

void show_outdated_webview2_runtime_dialog() {
  show_runtime_dialog(
      L"The installed WebView2 Runtime is too old for this program: it must be updated.\n\n"
      L"Update it with Windows Update, or download the latest version from ",
      L"\n");
}

}  // namespace cadre::win32
