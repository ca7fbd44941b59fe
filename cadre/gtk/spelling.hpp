#pragma once
// Spell checking in the user's languages.
#include <webkit2/webkit2.h>

namespace cadre::gtk {

// Turns spell checking on in `context` once `view` has loaded its first page
// from the network (not the program's own files): loading the dictionaries
// takes the main thread for a while.
void enable_spell_checking_after_first_network_page(WebKitWebContext* context, WebKitWebView* view);

}  // namespace cadre::gtk
