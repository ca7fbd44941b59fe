#pragma once
// A window's close as the user asks for it (close box, Alt+F4, the window
// manager, the end of the session): a running download and the page's
// `beforeunload` are asked first, as `cadre::CloseFlow` decides.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "cadre/questions.hpp"

namespace cadre::gtk {

// Takes over the close of `window`, whose web view is `view`.
void install_close_flow(GtkWindow* window, WebKitWebView* view, const WindowQuestions& questions);

// Asks `window` to close as its close box does; a window without the flow
// is destroyed.
void request_close(GtkWindow* window);

// Counts `download` of `view`'s window as running until it ends.
void track_download(WebKitWebView* view, WebKitDownload* download);

}  // namespace cadre::gtk
