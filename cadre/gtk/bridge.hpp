#pragma once
// The page bridge's transport on WebKitGTK.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "cadre/bridge/endpoint.hpp"

namespace cadre::gtk {

// Lets the top-level page of `view` call the shell's commands through the
// entry point `window.__cadre_ipc(key, args)`; `hub` answers the calls.
// Call it before the view loads its first page; `content` is the view's
// user content manager and `label` names both the view and `window`. The
// bridge lives until the view is destroyed; `hub` must outlive it.
void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, bridge::Hub& hub,
                    GtkWindow* window, std::string label);

}  // namespace cadre::gtk
