#pragma once
// Spell checking in the user's languages.
#include <webkit2/webkit2.h>

namespace cadre::gtk {

// Turns spell checking on in `context` once `view` has shown its first
// page: loading the dictionaries takes the main thread for a while.
void enable_spell_checking_after_first_page(WebKitWebContext* context, WebKitWebView* view);

}  // namespace cadre::gtk
