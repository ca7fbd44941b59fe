#pragma once
// Finding the WebView2 runtime this program can start, and creating an
// environment on it.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "cadre/webview2_search.hpp"
#include "com.hpp"
#include "webview2_loader.hpp"

namespace cadre::win32 {

// The runtime found on this machine with this process's overrides; nothing
// when none can be started (the missing-runtime dialog is then due).
std::optional<Webview2Runtime> find_webview2_runtime_here();

using EnvironmentCreated = std::function<void(HRESULT, ComPtr<ICoreWebView2Environment>)>;

// Starts creating an environment whose data folder is `data_folder` (unless
// an override names another); `done` is called once, possibly before this
// returns, with the environment or the error. A failed creation is tried a
// second time, as the runtime's own loader does.
void create_webview2_environment(const Webview2Runtime& runtime, const std::filesystem::path& data_folder,
                                 EnvironmentCreated done);

// The task dialog shown when no runtime is available; returns when the user
// closes it.
void show_missing_webview2_runtime_dialog();
// The same dialog when the runtime found lacks an interface the program
// needs: it must be updated.
void show_outdated_webview2_runtime_dialog();

}  // namespace cadre::win32
