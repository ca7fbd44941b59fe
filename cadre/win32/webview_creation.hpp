#pragma once
// Creating a WebView2 environment and its controller in a window, trying
// again after a pause on any failure the runtime's reference calls worth
// it (cadre/creation_retry.hpp), each time with a new environment of the
// runtime found by a new search, and giving up when the attempts are used up
// or the whole creation takes longer than its bound, also when the runtime
// never answers.
#include <windows.h>

#include <filesystem>
#include <functional>

#include "cadre/result.hpp"
#include "cadre/webview2_search.hpp"
#include "com.hpp"
#include "webview2.hpp"

namespace cadre::win32 {

struct CreatedWebview {
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
};

using WebviewCreated = std::function<void(Result<CreatedWebview>)>;

// The error when a new search finds no runtime any more; the user has been
// shown the missing-runtime dialog already.
inline constexpr const char* webview2_runtime_gone = "the WebView2 Runtime is no longer installed";

// Starts creating with `runtime` (found just now); `done` is called once, from this thread's message loop,
// with both objects or an error that names the stage and the runtime's
// HRESULT (or the bound that ran out). A controller that comes after that
// is closed unseen.
void create_webview(const Webview2Runtime& runtime, const std::filesystem::path& data_folder, HWND window,
                    WebviewCreated done);

}  // namespace cadre::win32
