#pragma once
// What the web views' profile offers pages that keep data offline: quota,
// the storage and origin-private file system APIs, persistence.
#include <webkit2/webkit2.h>

#include "cadre/app.hpp"
#include "gobject_ptr.hpp"

namespace cadre::gtk {

// The profile's data manager in `data_folder` and `cache_folder` (either may
// be null: WebKit's default folder), with the quota of `storage`.
GObjectPtr<WebKitWebsiteDataManager> new_website_data_manager(const char* data_folder, const char* cache_folder,
                                                              const WebStorage& storage);

// Turns on in `view` the storage features `storage` asks for, those this
// WebKitGTK has, and grants persistence to the origins it names.
void apply_web_storage(WebKitWebView* view, WebKitUserContentManager* content, const WebStorage& storage);

}  // namespace cadre::gtk
