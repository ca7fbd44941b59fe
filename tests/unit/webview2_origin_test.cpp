#include "cadre/webview2_origin.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cadre/access.hpp"

namespace {

// The bridge counts a call as local exactly on the served origin's pages.
TEST(Webview2Origin, LocalForItsOwnPagesOnly) {
  const std::string origin(cadre::webview2_embedded_origin);
  for (const char* page : {"https://cadre.localhost/", "https://cadre.localhost/index.html",
                           "https://cadre.localhost/index.html?x#y"}) {
    EXPECT_EQ(cadre::call_origin(page, page, origin).kind, cadre::OriginKind::local) << page;
  }
  for (const char* page : {"https://cadre.localhost.example.org/", "http://cadre.localhost/index.html",
                           "https://x.cadre.localhost/", "https://cadre.localhost:8443/", "cadre://localhost/",
                           "https://cadre.localhost"}) {
    EXPECT_EQ(cadre::call_origin(page, page, origin).kind, cadre::OriginKind::remote) << page;
  }
  // A page of the origin while the view shows another one is not local.
  EXPECT_EQ(cadre::call_origin("https://cadre.localhost/index.html", "https://example.org/", origin).kind,
            cadre::OriginKind::remote);
}

}  // namespace
