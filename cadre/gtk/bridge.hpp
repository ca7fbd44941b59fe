#pragma once
// The message bridge between a web view's pages and the shell's commands.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "cadre/context.hpp"

namespace cadre::gtk {

// Lets the top-level page of `view` call the shell's commands through one
// internal entry point, `window.__cadre_ipc(key, args)`, which answers a
// promise per call; the context's access table decides which calls run.
// Call it before the view loads its first page; `content` is the view's user
// content manager and `label` names both the view and `window`. The bridge
// lives until the view is destroyed; `context` must outlive it.
void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, const Context& context,
                    GtkWindow* window, std::string label);

}  // namespace cadre::gtk
