#pragma once
// The web view settings a window builder chooses.
#include <webkit2/webkit2.h>

#include "cadre/window.hpp"

namespace cadre::gtk {

// Developer tools on or off, and the engine's user agent with the builder's
// suffix; before the first page loads.
void apply_web_settings(WebKitWebView* view, const WindowBuilder::Options& options);

}  // namespace cadre::gtk
