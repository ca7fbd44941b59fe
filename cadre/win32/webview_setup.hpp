#pragma once
// What a window's web view needs of the runtime and what the window builder
// sets on it before its first page: the interfaces it cannot do without, the
// default background, developer tools, the user agent and the rendering
// scale.
#include <windows.h>

#include <optional>
#include <string>

#include "cadre/window.hpp"
#include "webview2.hpp"

namespace cadre::win32 {

// The first interface that these options need and this runtime lacks, by its
// name; nothing when the runtime has all of them. A runtime older than the
// interface is no more usable than a missing one.
std::optional<std::string> missing_webview2_interface(ICoreWebView2Controller* controller, ICoreWebView2* view,
                                                      const WindowBuilder::Options& options);

// Settings the options ask for; called before the first navigation, so that
// the first frame already has the background colour and the first request
// the user agent.
void apply_webview_settings(ICoreWebView2Controller* controller, ICoreWebView2* view,
                            const WindowBuilder::Options& options, double scale);

// The controller's rendering scale after the window's DPI changed.
void set_rasterization_scale(ICoreWebView2Controller* controller, double scale);

}  // namespace cadre::win32
