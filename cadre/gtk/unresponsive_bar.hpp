#pragma once
// A bar over the top of the web view that asks the user, without blocking
// anything, what to do about a page that has stopped answering; when, is
// `cadre::UnresponsivePolicy`'s decision.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "cadre/questions.hpp"

namespace cadre::gtk {

// Puts `view` in a container that can show the bar over it, and returns
// the container for the window.
GtkWidget* with_unresponsive_bar(WebKitWebView* view, const Question& question);

}  // namespace cadre::gtk
