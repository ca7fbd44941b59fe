#include "cadre/access_keys.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The letter each text gets, given in order to one window's keys.
std::vector<std::string> letters(const std::vector<std::string>& texts) {
  cadre::AccessKeys keys;
  std::vector<std::string> out;
  for (const auto& text : texts) {
    auto at = keys.letter_of(text);
    out.push_back(at ? text.substr(*at, 1) : "");
  }
  return out;
}

TEST(AccessKeys, LettersNeverCollideWithinAWindow) {
  // The permission bar's answers, then the stopped page's: the later texts
  // step over letters the earlier ones hold, case aside.
  EXPECT_EQ(letters({"Autoriser", "Refuser", "Attendre", "Recharger"}),
            (std::vector<std::string>{"A", "R", "t", "e"}));
  // Accented and other non-ASCII bytes are never chosen; nothing left, no key.
  EXPECT_EQ(letters({"ab", "\xC3\xA9" "a" "b", "ba"}), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(letters({"\xC3\x89t\xC3\xA9", "2 fois"}), (std::vector<std::string>{"t", "2"}));
}

TEST(AccessKeys, ATextKeepsItsLetterWhenAskedAgain) {
  cadre::AccessKeys keys;
  EXPECT_EQ(keys.letter_of("Autoriser"), 0u);
  EXPECT_EQ(keys.letter_of("Attendre"), 1u);
  // A bar made again for the next question gets the same keys.
  EXPECT_EQ(keys.letter_of("Attendre"), 1u);
  EXPECT_EQ(keys.letter_of("Autoriser"), 0u);
}

}  // namespace
