/*
 * Both handlers pass on the serialized address without learning its fate, so even a dropped one
 * still cancels the navigation or the window.
 */
#include "navigation.hpp"

#include "open_external.hpp"

namespace ourdin {

bool navigation_handler(const cadre::Url& url) {
  if (url.scheme == "mailto" || url.scheme == "tel") {
    open_external(url.serialization);
    return false;
  }
  return true;
}

cadre::NewWindowResponse new_window_handler(const cadre::Url& url, cadre::NewWindowFeatures /*features*/) {
  open_external(url.serialization);
  return cadre::NewWindowResponse::deny;
}

}  // namespace ourdin
