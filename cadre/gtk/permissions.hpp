#pragma once
// Permission requests of a web view's pages, asked in an info bar above it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "cadre/permissions.hpp"

namespace cadre::gtk {

// Answers `view`'s permission requests from the decisions kept in the web
// context's profile, asking the person in the view's info area (see
// info_area.hpp) when they have not decided yet; granted notifications show
// as the desktop's, and clicking one brings the window forward. Without
// this WebKit refuses every request without a word.
void install_permission_prompts(WebKitWebContext* context, WebKitWebView* view, PermissionTexts texts);

}  // namespace cadre::gtk
