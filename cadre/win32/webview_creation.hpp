#pragma once
// Creating a WebView2 environment and its controller in a window, trying
// again after a pause when the runtime reports a failure known to pass
// (cadre/creation_retry.hpp), and giving up when the whole creation takes
// longer than its bound, also when the runtime never answers.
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

// Starts creating; `done` is called once, from this thread's message loop,
// with both objects or an error that names the stage and the runtime's
// HRESULT (or the bound that ran out). A controller that comes after that
// is closed unseen.
void create_webview(const Webview2Runtime& runtime, const std::filesystem::path& data_folder, HWND window,
                    WebviewCreated done);

}  // namespace cadre::win32
