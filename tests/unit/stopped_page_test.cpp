/*
 * Checks the HTML shown in place of a page that stopped, by searching the generated text for
 * fragments. The first test covers where the texts, colours and reload address go, the second that
 * each value is escaped for its place: an attribute, element text or a script string.
 */
#include "cadre/stopped_page.hpp"

#include <gtest/gtest.h>

namespace {

using cadre::StoppedPage;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(StoppedPage, ShowsTheApplicationsTextsAndColours) {
  StoppedPage page;
  page.language = "fr";
  page.title = "La page a cessé de fonctionner";
  page.message = "Elle s'est arrêtée plusieurs fois de suite.";
  page.restart = "Recharger";
  page.background = {0x0b, 0x0b, 0x0c};
  page.text = {0xf2, 0xf2, 0xf3};
  page.accent = {0x26, 0x7a, 0xb2};
  const std::string html = cadre::stopped_page_html(page, "cadre://localhost/index.html");
  EXPECT_TRUE(contains(html, "<html lang=\"fr\">"));
  EXPECT_TRUE(contains(html, "<meta charset=\"UTF-8\">"));
  EXPECT_TRUE(contains(html, "<title>La page a cessé de fonctionner</title>"));
  EXPECT_TRUE(contains(html, "<h1>La page a cessé de fonctionner</h1>"));
  // The apostrophe is written as a character reference even in plain element text.
  EXPECT_TRUE(contains(html, "<p>Elle s&#39;est arrêtée plusieurs fois de suite.</p>"));
  EXPECT_TRUE(contains(html, "autofocus>Recharger</button>"));
  // Each channel takes two lower-case hex digits, so 0x0b keeps its leading zero.
  EXPECT_TRUE(contains(html, "background:#0b0b0c"));
  EXPECT_TRUE(contains(html, "color:#f2f2f3"));
  EXPECT_TRUE(contains(html, "background:#267ab2"));
  EXPECT_TRUE(contains(html, "location.replace(\"cadre://localhost/index.html\")"));
}

TEST(StoppedPage, TextsAndAddressCannotBreakOutOfTheirPlace) {
  StoppedPage page;
  page.language = "x\"><script>";
  page.title = "<b>&</b>";
  page.message = "</p><img src=x>";
  page.restart = "</button>";
  // The address holds a quote, a closing script tag, a backslash, a line feed and U+2028, each
  // with a meaning in HTML or script.
  const std::string html = cadre::stopped_page_html(page, "https://a.example/\"</script><i>\\\n\xE2\x80\xA8");
  EXPECT_FALSE(contains(html, "<b>"));
  EXPECT_FALSE(contains(html, "<img"));
  EXPECT_FALSE(contains(html, "<i>"));
  EXPECT_TRUE(contains(html, "&lt;b&gt;&amp;&lt;/b&gt;"));
  EXPECT_TRUE(contains(html, "lang=\"x&quot;&gt;&lt;script&gt;\""));
  EXPECT_TRUE(contains(html, "&lt;/button&gt;</button>"));
  // One script element only, whose string holds the address escaped.
  EXPECT_EQ(html.find("</script>"), html.rfind("</script>"));
  // The angle brackets become script escapes because HTML ends a script element at its closing
  // tag, even within a string.
  EXPECT_TRUE(contains(html, R"("https://a.example/\"\u003c/script\u003e\u003ci\u003e\\\u000a\u2028")"));
}

}  // namespace
