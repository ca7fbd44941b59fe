/*
 * Starts programs and addresses through the Windows shell at a chosen level of rights.
 * start_unelevated first asks the desktop's Explorer over COM, and falls back to a direct start
 * only when this process is known not to be elevated. run_elevated_and_wait goes the other way: it
 * raises the prompt, waits for the child and passes its exit code on. Both routes take the
 * starting folder from the target's own path.
 */
#include "launch.hpp"

#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "com.hpp"

namespace {

// Sole owner of a kernel handle, closed on every return path. Copying is deleted because two
// owners would close the same handle twice; null and INVALID_HANDLE_VALUE are left alone.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

bool running_elevated() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return true;
  Handle token(raw);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  // Unknown counts as elevated: never start anything with rights it should
  // not have.
  if (!::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) return true;
  return elevation.TokenIsElevated != 0;
}

// An address ("https://...") rather than a file: a scheme of letters,
// digits, '+', '-' or '.' before "://". A drive ("C:") is no scheme.
bool is_address(const wchar_t* target) {
  const wchar_t* c = target;
  if (!std::iswalpha(*c)) return false;
  while (std::iswalnum(*c) || *c == L'+' || *c == L'-' || *c == L'.') ++c;
  return std::wcsncmp(c, L"://", 3) == 0;
}

// The folder a program starts in: its own. An address has none (its
// handler starts where the shell starts it).
std::wstring folder_of(const wchar_t* target) {
  if (is_address(target)) return {};
  std::wstring text(target);
  std::size_t separator = text.find_last_of(L"\\/");
  // "C:\Apps\x.exe" gives "C:\Apps"; a bare "x.exe" gives an empty string, which both start
  // functions treat as no folder.
  return separator == std::wstring::npos ? std::wstring() : text.substr(0, separator);
}

// The desktop's own IShellDispatch2: what it starts runs in Explorer's
// process, with the signed-in user's unelevated rights.
HRESULT start_through_desktop(const wchar_t* target) {
  // Declared before the interface pointers, so it is destroyed after all of them, on the early
  // returns too.
  ComApartment apartment;
  if (FAILED(apartment.result())) return apartment.result();
  Com<IShellWindows> windows;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                  windows.out_void());
  if (FAILED(hr)) return hr;
  VARIANT location;
  ::VariantInit(&location);
  VARIANT root;
  ::VariantInit(&root);
  long window = 0;
  Com<IDispatch> desktop;
  hr = windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.out());
  if (FAILED(hr)) return hr;
  // S_FALSE is a success code that FAILED lets through, yet it means no desktop window was found.
  // Turning it into E_FAIL lets the caller try its fallback.
  if (hr == S_FALSE || !desktop.get()) return E_FAIL;
  // From the desktop window the path runs through its browser, the active view and the view's
  // background object to the folder view, whose Application is the shell object living in
  // Explorer. Creating a shell object here instead would start the target with this process's
  // rights.
  Com<IServiceProvider> services;
  if (FAILED(hr = desktop->QueryInterface(IID_IServiceProvider, services.out_void()))) return hr;
  Com<IShellBrowser> browser;
  if (FAILED(hr = services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.out_void()))) return hr;
  Com<IShellView> view;
  if (FAILED(hr = browser->QueryActiveShellView(view.out()))) return hr;
  Com<IDispatch> background;
  if (FAILED(hr = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.out_void()))) return hr;
  Com<IShellFolderViewDual> folder_view;
  if (FAILED(hr = background->QueryInterface(IID_IShellFolderViewDual, folder_view.out_void()))) return hr;
  Com<IDispatch> application;
  if (FAILED(hr = folder_view->get_Application(application.out()))) return hr;
  Com<IShellDispatch2> shell;
  if (FAILED(hr = application->QueryInterface(IID_IShellDispatch2, shell.out_void()))) return hr;

  Bstr file(target);
  const std::wstring folder = folder_of(target);
  Bstr folder_text(folder.c_str());
  Bstr verb(L"open");
  VARIANT arguments;
  ::VariantInit(&arguments);
  VARIANT directory;
  ::VariantInit(&directory);
  // Without a folder the variant stays VT_EMPTY, which counts as an omitted argument. The variants
  // only borrow the strings of the Bstr locals, which outlive the call, so none is cleared here.
  if (!folder.empty()) {
    directory.vt = VT_BSTR;
    directory.bstrVal = folder_text.get();
  }
  VARIANT operation;
  ::VariantInit(&operation);
  operation.vt = VT_BSTR;
  operation.bstrVal = verb.get();
  VARIANT show;
  ::VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  // The setup holds the foreground: the program it asks for may take it.
  ::AllowSetForegroundWindow(ASFW_ANY);
  return shell->ShellExecute(file.get(), arguments, directory, operation, show);
}

HRESULT start_directly(const wchar_t* target) {
  const std::wstring folder = folder_of(target);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Makes the call finish its work before returning: this helper exits soon afterwards and runs no
  // message loop.
  info.fMask = SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = target;
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) return HRESULT_FROM_WIN32(::GetLastError());
  return S_OK;
}

}  // namespace

HRESULT start_unelevated(const wchar_t* target) {
  HRESULT through_desktop = start_through_desktop(target);
  if (SUCCEEDED(through_desktop)) return through_desktop;
  // The failure handed back is the desktop route's own, so that is the HRESULT main.cpp prints.
  if (running_elevated()) return through_desktop;
  return start_directly(target);
}

DWORD run_elevated_and_wait(const wchar_t* program, const wchar_t* parameters) {
  const std::wstring folder = folder_of(program);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // SEE_MASK_NOCLOSEPROCESS is what fills hProcess; the handle is then ours to close, which Handle
  // does.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  info.lpVerb = L"runas";
  info.lpFile = program;
  info.lpParameters = parameters;
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) {
    return ::GetLastError() == ERROR_CANCELLED ? kElevationDeclined : kElevationFailed;
  }
  // The shell can succeed without starting a new process, and then there is nothing to wait for
  // and no exit code to read.
  if (!info.hProcess) return kElevationFailed;
  Handle process(info.hProcess);
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD status = kElevationFailed;
  if (!::GetExitCodeProcess(process.get(), &status)) return kElevationFailed;
  return status;
}
