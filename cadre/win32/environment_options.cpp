/*
 * Implements a read-only WebView2 options object that turns custom crash reporting on, created
 * only when engine_crash_reports_ours() is true; otherwise the caller gets an empty pointer. One
 * object serves both interfaces from a single reference count. Getters give fixed answers and
 * setters refuse with E_NOTIMPL, so nothing but that count changes after construction.
 */
#include "environment_options.hpp"

#include <atomic>
#include <cstring>
#include <cwchar>

namespace cadre::win32 {
namespace {

// The receiver of a COM string frees it with CoTaskMemFree, so it must come from this allocator.
// The terminator is counted: the 12 characters of the version string take 26 bytes. Null when
// allocation fails.
PWSTR co_copy(const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<PWSTR>(::CoTaskMemAlloc(bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

// The numbered options interfaces each derive from IUnknown: one object
// answers both, with a vtable for each.
class Options final : public ICoreWebView2EnvironmentOptions, public ICoreWebView2EnvironmentOptions3 {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown has to give the same pointer every time, as COM compares objects by it; with two
    // bases deriving from it, the first one is the fixed choice.
    if (iid == IID_IUnknown || iid == IID_ICoreWebView2EnvironmentOptions) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (iid == IID_ICoreWebView2EnvironmentOptions3) {
      *out = static_cast<ICoreWebView2EnvironmentOptions3*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because the member is gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // The runtime's defaults, as its own helper object gives them.
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return none(value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return none(value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  // The interface version the declarations were written from.
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    if (!value) return E_POINTER;
    *value = co_copy(L"146.0.3848.0");
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    return flag(allow, FALSE);
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

  // The engine's dumps stay on the computer, for the program to send.
  HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* value) override { return flag(value, TRUE); }
  HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL) override { return E_NOTIMPL; }

 private:
  ~Options() = default;
  // Success with a null string means the option is unset.
  static HRESULT none(LPWSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    return S_OK;
  }
  static HRESULT flag(BOOL* out, BOOL value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  // Starts at the creator's own reference, which adopt takes over without another AddRef.
  std::atomic<ULONG> references_{1};
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> environment_options() {
  if (!engine_crash_reports_ours()) return {};
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new Options());
}

}  // namespace cadre::win32
