#pragma once
// Spell checking in the user's languages.
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace cadre::gtk {

// Turns spell checking on in `context` as `view` starts loading its first
// page from the network, in the user's languages and the application's
// (`application`, see cadre/spelling_languages.hpp). Loading the dictionaries takes the main thread for
// a while (tens of milliseconds per language on a quiet machine, far more on
// a busy one). Done while the program's own first page is shown, it held
// back the navigation that page starts; done once a page from the network
// is shown, it held back the keys typed into it. When that page's load has
// started its request is already out, so the load overlaps the wait for the
// answer, and the page cannot be shown (nor typed into) before the
// dictionaries are in place.
void enable_spell_checking_with_first_network_page(WebKitWebContext* context, WebKitWebView* view,
                                                   const std::vector<std::string>& application);

}  // namespace cadre::gtk
