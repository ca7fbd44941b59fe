#pragma once
// A window's info bars for people who do not see them or do not use a
// mouse: each bar is an alert named by its text, which screen readers speak
// as it shows; F6 and Shift+F6 move the focus between the page and the bars
// on show, whatever the page does with its keys; the bars' access keys never
// collide within a window; and a bar that goes away with the focus in it
// hands the focus back to the page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace cadre::gtk {

// `text` as the label of a button on one of `view`'s bars, with an access
// key no other bar button of the window has (see cadre/access_keys.hpp):
// the texts asked for first keep their initials.
std::string bar_button_label(WebKitWebView* view, const std::string& text);

// Puts `bar` in `view`'s F6 cycle, landing on `safe` (the answer that
// changes nothing), and gives it the alert role.
void add_bar_to_focus_cycle(WebKitWebView* view, GtkWidget* bar, GtkWidget* safe);

// `text` as the bar's accessible name, for screen readers to speak.
void name_bar(GtkWidget* bar, const std::string& text);

// F6 / Shift+F6 on `window`, taken before the page sees them.
void install_bar_keys(GtkWindow* window, WebKitWebView* view);

}  // namespace cadre::gtk
