// How a WebView2 runtime is started: the completion handler of environment
// creation and the two exports that create an environment.
#pragma once

#include "webview2.hpp"

// Not among the interface facts the unit test checks: its one method has the
// slot and shape of every other creation-completed handler, and its IID is
// the published one.
// {4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* createdEnvironment) = 0;  // 3

 protected:
  ~ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler() = default;
};
#pragma GCC diagnostic pop
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389, 0xc9d8, 0x4bd2, 0xb6, 0xb5,
                0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)
inline constexpr IID IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler =
    __uuidof(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler);

// WebView2Loader.dll's documented entry point.
inline constexpr char kLoaderCreateEnvironmentExport[] = "CreateCoreWebView2EnvironmentWithOptions";
using LoaderCreateEnvironmentFunction = HRESULT(STDMETHODCALLTYPE*)(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);

// The installed runtime's EmbeddedBrowserWebView.dll: what its loader calls.
// `unknown_flag` is always true; `runtime_type` 0 for a runtime found in the
// registry, 1 for one in a given folder.
inline constexpr char kRuntimeCreateEnvironmentExport[] = "CreateWebViewEnvironmentWithOptionsInternal";
using RuntimeCreateEnvironmentFunction = HRESULT(STDMETHODCALLTYPE*)(
    bool unknown_flag, int runtime_type, PCWSTR userDataFolder, IUnknown* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
