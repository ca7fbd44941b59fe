#include "cadre/spelling_languages.hpp"

#include <gtest/gtest.h>

namespace {

using Groups = std::vector<std::vector<std::string>>;

const std::vector<std::string> french{"fr_FR", "fr"};
const std::vector<std::string> english{"en_US", "en", "en_GB"};

TEST(SpellingLanguages, FromTheLocaleThenFrenchAndEnglish) {
  const struct {
    const char *language, *lc_all, *lc_messages, *lang;
    Groups expected;
  } cases[] = {
      {"", "", "", "fr_FR.UTF-8", {french, english}},
      {"", "", "", "C.UTF-8", {french, english}},
      {"", "", "", "", {french, english}},
      {"", "", "", "de_CH.UTF-8@euro", {{"de_CH", "de", "de_DE"}, french, english}},
      {"", "", "", "en_GB.UTF-8", {{"en_GB", "en", "en_US"}, french}},
      // LANGUAGE first, in its order; LC_ALL over LC_MESSAGES over LANG.
      {"es:fr_CA", "", "", "de_DE.UTF-8", {{"es", "es_ES"}, {"fr_CA", "fr", "fr_FR"}, {"de_DE", "de"}, english}},
      {"", "it_IT.UTF-8", "nl_NL.UTF-8", "de_DE.UTF-8", {{"it_IT", "it"}, french, english}},
      {"", "", "nl_NL.UTF-8", "de_DE.UTF-8", {{"nl_NL", "nl"}, french, english}},
      // One group per language; names that are no locale are passed over.
      {"fr:fr_BE:POSIX:x:../../etc:fr_fr:123:ast_ES", "", "", "", {{"fr", "fr_FR"}, {"ast_ES", "ast"}, english}},
      {"en_US", "", "", "es_419.UTF-8", {english, {"es_419", "es", "es_ES"}, french}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cadre::spelling_language_candidates(c.language, c.lc_all, c.lc_messages, c.lang), c.expected)
        << c.language << " / " << c.lc_all << " / " << c.lc_messages << " / " << c.lang;
  }
}

// Only dictionaries for the user's languages serve; with none of them
// installed the list is empty and checking stays off, whatever else is there.
TEST(SpellingLanguages, TheFirstInstalledCandidateOfEachLanguage) {
  const Groups user{{"de_CH", "de", "de_DE"}, french, english};
  const struct {
    std::vector<std::string> installed;
    std::vector<std::string> expected;
  } cases[] = {
      {{"de_DE", "de", "fr", "en_GB", "en_US"}, {"de", "fr", "en_US"}},
      {{"en_GB"}, {"en_GB"}},
      {{}, {}},
      {{"pt_BR", "it_IT"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cadre::spelling_languages_to_use(user, c.installed), c.expected) << ::testing::PrintToString(c.installed);
  }
}

}  // namespace
