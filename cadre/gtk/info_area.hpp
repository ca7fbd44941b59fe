#pragma once
// A strip above a window's web view where info bars stack (a question from
// the page, a notice about it). It takes no room while it holds nothing
// visible, and the page keeps running and taking input while a bar shows.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace cadre::gtk {

// Puts `content` (the view, or what holds it) under an empty info area for
// `view`; returns the box to add to the window in its place.
GtkWidget* wrap_in_info_area(WebKitWebView* view, GtkWidget* content);

// Adds `bar` to the info area above `view` (see wrap_in_info_area), hidden:
// showing and hiding it is the bar owner's. Window-wide show_all leaves it
// alone.
void add_info_bar(WebKitWebView* view, GtkWidget* bar);

}  // namespace cadre::gtk
