#pragma once
// What the main window's web view does with navigations and requests for new
// windows: mail and telephone links and every new window go outside.
#include "cadre/url.hpp"
#include "cadre/window.hpp"

namespace ourdin {

// Hands "mailto" and "tel" addresses to open_external and cancels them
// (false); lets every other navigation proceed (true).
bool navigation_handler(const cadre::Url& url);

// Hands the requested address to open_external, which ignores what it does
// not accept, and refuses the window: the program never has a second one.
cadre::NewWindowResponse new_window_handler(const cadre::Url& url, cadre::NewWindowFeatures features);

}  // namespace ourdin
