#include <gtest/gtest.h>

#include "cadre/utf.hpp"

namespace {

TEST(Utf, ConvertsBothWays) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"tel:+33", u"tel:+33"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"mod\xC3\xA8le-robe-\xC3\xA9t\xC3\xA9-2026.pdf", u"mod\u00E8le-robe-\u00E9t\u00E9-2026.pdf"},  // past 8-byte runs
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_TRUE(cadre::is_well_formed_utf8(utf8)) << utf8;
    EXPECT_EQ(cadre::utf8_to_utf16(utf8), utf16) << utf8;
    EXPECT_EQ(cadre::utf16_to_utf8(utf16), utf8) << utf8;
  }
}

TEST(Utf, RejectsMalformedInput) {
  const char* const bad_utf8[] = {
      "\x80",              // lone continuation byte
      "\xC3",              // truncated
      "\xE2\x82",          // truncated
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong
      "\xF0\x80\x80\xAF",  // overlong
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xC3\x28",  // bad continuation
      "\xE2\x28\xAC",  // bad second byte of three
      "\xE2\x82\x28",  // bad third byte
      "\xF0\x9F\x98\x28",  // bad fourth byte
      "ok\xFF",
      "a\xF0\x9F\x98",  // truncated at the end after valid text
      "patron-robe\xC3\x28-ete.pdf",  // bad byte after a long ASCII run
      "patron-robe-ete.pd\xE2\x82",  // truncated after a long ASCII run
  };
  for (const char* text : bad_utf8) {
    EXPECT_FALSE(cadre::utf8_to_utf16(text)) << text;
    EXPECT_FALSE(cadre::is_well_formed_utf8(text)) << text;
  }

  const std::u16string bad_utf16[] = {
      std::u16string(1, char16_t{0xD800}),
      std::u16string(1, char16_t{0xDC00}),
      std::u16string{char16_t{0xD83D}, u'a'},
      std::u16string{u'a', char16_t{0xDE00}, char16_t{0xD83D}},
  };
  for (const auto& text : bad_utf16) EXPECT_FALSE(cadre::utf16_to_utf8(text));
}

}  // namespace
