#pragma once
// The browser keys people expect in a window around a web view: back and
// forward, reload, zoom, print; and Ctrl+wheel zoom.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace cadre::gtk {

// The page sees the key and wheel events first, as in a browser: the window
// acts only on those the page did not take for itself (preventDefault).
// Alt+Left and Alt+Right are the exception (see shortcuts.cpp).
void install_browser_shortcuts(GtkWindow* window, WebKitWebView* view);

}  // namespace cadre::gtk
