#pragma once
// The options the web engine's environment is created with, when any are
// needed; nothing otherwise, so that the runtime keeps all its defaults.
#include "com.hpp"
#include "webview2.hpp"

namespace cadre::win32 {

// Set by keep_engine_crash_reports (cadre/crash_capture.hpp).
bool engine_crash_reports_ours();

// An options object with the engine's crash reports kept for the program
// (IsCustomCrashReportingEnabled); empty when the defaults will do.
ComPtr<ICoreWebView2EnvironmentOptions> environment_options();

}  // namespace cadre::win32
