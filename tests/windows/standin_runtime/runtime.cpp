// The module's entry points: the environment-creation export the installed
// runtime's DLL offers, and DllCanUnloadNow.
#include <shlobj.h>

#include <type_traits>

#include "scenario.hpp"
#include "webview2_loader.hpp"
#include "view.hpp"

namespace standin {

namespace {

// Set once by DllMain at process attach and passed to start_queue by the creation export, which
// relies on it being filled in by then.
HINSTANCE this_module = nullptr;

// What the runtime reads from the program's options object; every string
// it is handed is the program's CoTaskMemAlloc'd copy, freed here.
std::vector<std::wstring> read_options(IUnknown* given) {
  // Stays empty on each early return below, so a caller cannot tell missing options from options
  // without custom schemes; the records written on the way make that difference.
  std::vector<std::wstring> schemes;
  if (!given) {
    Record("environment-options").flag("given", false).write();
    return schemes;
  }
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  // Options that lack the base interface are recorded and otherwise ignored: creation goes on with
  // no schemes instead of failing.
  if (FAILED(given->QueryInterface(IID_ICoreWebView2EnvironmentOptions, reinterpret_cast<void**>(options.put())))) {
    Record("environment-options").flag("given", true).flag("options_interface", false).write();
    return schemes;
  }
  LPWSTR arguments = nullptr;
  LPWSTR language = nullptr;
  LPWSTR version = nullptr;
  // The getters' results are not checked, so these starting values are what gets recorded when a
  // getter fails without writing its output.
  BOOL single_sign_on = FALSE;
  options->get_AdditionalBrowserArguments(&arguments);
  options->get_Language(&language);
  options->get_TargetCompatibleBrowserVersion(&version);
  options->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on);
  // The host's own handling of the engine's crash dumps (their upload to the
  // runtime's maker off).
  BOOL custom_crash_reporting = FALSE;
  ComPtr<ICoreWebView2EnvironmentOptions3> with_crash_reporting;
  // This interface is optional. Without it the flag is recorded as false, just as when the program
  // has the setting off.
  if (SUCCEEDED(given->QueryInterface(IID_ICoreWebView2EnvironmentOptions3,
                                      reinterpret_cast<void**>(with_crash_reporting.put())))) {
    with_crash_reporting->get_IsCustomCrashReportingEnabled(&custom_crash_reporting);
  }
  Record("environment-options")
      .flag("given", true)
      .text("additional_browser_arguments", take_co_string(arguments))
      .text("language", take_co_string(language))
      .text("target_compatible_browser_version", take_co_string(version))
      .flag("single_sign_on", single_sign_on != FALSE)
      .flag("custom_crash_reporting", custom_crash_reporting != FALSE)
      .write();

  ComPtr<ICoreWebView2EnvironmentOptions4> with_schemes;
  // The general options are already recorded here, so options without scheme support still leave a
  // complete "environment-options" record.
  if (FAILED(given->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                                   reinterpret_cast<void**>(with_schemes.put())))) {
    return schemes;
  }
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  if (FAILED(with_schemes->GetCustomSchemeRegistrations(&count, &registrations))) return schemes;
  for (UINT32 i = 0; i < count; ++i) {
    // The returned array carries one reference per registration. Adopting it takes that reference
    // over, so it is released at the end of each turn; the array itself is freed separately after
    // the loop.
    auto registration = ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(registrations[i]);
    LPWSTR name = nullptr;
    BOOL secure = FALSE;
    BOOL authority = FALSE;
    UINT32 origins_count = 0;
    LPWSTR* origins = nullptr;
    registration->get_SchemeName(&name);
    registration->get_TreatAsSecure(&secure);
    registration->get_HasAuthorityComponent(&authority);
    registration->GetAllowedOrigins(&origins_count, &origins);
    // Builds a JSON array by hand: origins a and b give ["a","b"], and none gives []. It is
    // therefore written with raw, since text would treat it as one string.
    std::string allowed = "[";
    for (UINT32 j = 0; j < origins_count; ++j) {
      if (j) allowed += ",";
      allowed += json_string(utf8(take_co_string(origins[j])));
    }
    ::CoTaskMemFree(origins);
    // Taken into a local because taking the string also frees it, while the name is needed twice:
    // for the record and for the returned list.
    std::wstring scheme = take_co_string(name);
    Record("custom-scheme")
        .text("name", scheme)
        .flag("treat_as_secure", secure != FALSE)
        .flag("has_authority_component", authority != FALSE)
        .raw("allowed_origins", allowed + "]")
        .write();
    schemes.push_back(scheme);
  }
  ::CoTaskMemFree(registrations);
  return schemes;
}

}  // namespace
}  // namespace standin

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) standin::this_module = module;
  return TRUE;
}

extern "C" HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool unknown_flag, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  using namespace standin;
  // Recorded before any check, so that calls refused below leave a trace too.
  Record("create-environment")
      .flag("flag", unknown_flag)
      .number("runtime_type", runtime_type)
      .text("user_data_folder", user_data_folder ? std::wstring(user_data_folder) : std::wstring())
      .flag("user_data_folder_given", user_data_folder != nullptr)
      .flag("options_given", options != nullptr)
      .write();
  if (!handler) return E_POINTER;
  APTTYPE apartment{};
  APTTYPEQUALIFIER qualifier{};
  HRESULT hr = ::CoGetApartmentType(&apartment, &qualifier);
  if (FAILED(hr)) return hr == CO_E_NOTINITIALIZED ? CO_E_NOTINITIALIZED : hr;
  // Only a single-threaded apartment, main or not, is accepted. The check comes before
  // start_queue, so a refused call starts no queue and reads no options.
  if (apartment != APTTYPE_STA && apartment != APTTYPE_MAINSTA) return RPC_E_CHANGED_MODE;
  if (!start_queue(this_module)) return E_FAIL;

  std::vector<std::wstring> schemes = read_options(options);

  // Without a folder the runtime uses one beside the executable.
  std::wstring folder;
  if (user_data_folder && *user_data_folder) {
    folder = user_data_folder;
  } else {
    wchar_t exe[MAX_PATH];
    // GetModuleFileNameW returns the length without the terminator, which becomes the string's
    // length. C:\\app\\a.exe gives C:\\app\\a.exe.WebView2.
    folder = std::wstring(exe, ::GetModuleFileNameW(nullptr, exe, MAX_PATH)) + L".WebView2";
  }
  int made = ::SHCreateDirectoryExW(nullptr, (folder + L"\\EBWebView").c_str(), nullptr);
  // A folder left by an earlier run counts as ready. A failure is not returned from this call but
  // reported through the handler.
  bool folder_ready = made == ERROR_SUCCESS || made == ERROR_ALREADY_EXISTS;

  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> waiting(handler);
  // Captures by value, because the caller's folder pointer need not outlive this call. The S_OK
  // returned below says only that the completion was posted; the outcome reaches the program
  // through Invoke.
  post([waiting, folder, folder_ready, schemes] {
    HRESULT result = S_OK;
    // Static, so the count runs across all environment creations in the process. A scripted
    // failure takes precedence over an unusable folder.
    static int failed_so_far = 0;
    if (std::optional<HRESULT> failure = next_failure(scenario().environment_failure, failed_so_far)) {
      result = *failure;
    } else if (!folder_ready) {
      result = E_ACCESSDENIED;
    }
    // The cast keeps the error code unsigned in the record: E_ACCESSDENIED (0x80070005) appears as
    // 2147942405, not as a negative number.
    Record("environment-completed").number("hresult", static_cast<unsigned long>(result)).text("folder", folder).write();
    static bool removed = false;
    if (scenario().runtime_removed && !removed) {
      // Set before the deletion, so it is tried once even if it fails. It happens after a failed
      // creation as well, and before Invoke, so the handler already finds the registration gone.
      removed = true;
      const LSTATUS status = ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate");
      Record("runtime-removed").flag("done", status == ERROR_SUCCESS).write();
    }
    if (FAILED(result)) {
      waiting->Invoke(result, nullptr);
      return;
    }
    auto environment = make<Environment>(folder, schemes);
    // The local reference ends with this callback; a handler that wants to keep the environment
    // must add its own.
    waiting->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

// The program calls the export through this type.
static_assert(std::is_same_v<decltype(&CreateWebViewEnvironmentWithOptionsInternal), RuntimeCreateEnvironmentFunction>);

extern "C" HRESULT STDMETHODCALLTYPE DllCanUnloadNow() {
  // Any object still counted in live_objects keeps the module loaded.
  return standin::live_objects == 0 ? S_OK : S_FALSE;
}
