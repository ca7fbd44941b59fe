#pragma once
// Printing the web view's page at true scale, through GTK's print dialog.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace cadre::gtk {

// Takes over the page's own printing (`window.print()`) and keeps what the
// page's `@page` rule asks for at hand.
void install_printing(WebKitWebView* view, WebKitUserContentManager* content);

// The window's print key: the dialog, then the page, as `window.print()`.
void print_page(WebKitWebView* view);

// Takes down the print dialog of `view`, if one is up, as cancelled: the
// window is closing.
void dismiss_print_dialog(WebKitWebView* view);

}  // namespace cadre::gtk
