#include "cadre/spelling_languages.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Groups = std::vector<std::vector<std::string>>;

const std::vector<std::string> french{"fr_FR", "fr"};
const std::vector<std::string> english{"en_US", "en", "en_GB"};

// The user's languages first, then the application's; one group a language.
TEST(SpellingLanguages, TheUsersLanguagesThenTheApplications) {
  const std::vector<std::string> none;
  const std::vector<std::string> fr{"fr_FR"};
  const std::vector<std::string> fr_and_en{"fr_FR", "en_US"};
  const std::vector<std::string> no_locales{"C", "", "../x", "fr_fr"};
  const struct {
    const char *language, *lc_all, *lc_messages, *lang;
    const std::vector<std::string>& application;
    Groups expected;
  } cases[] = {
      // A French desktop: French once, whatever the application asks.
      {"", "", "", "fr_FR.UTF-8", fr, {french}},
      {"", "", "", "fr_FR.UTF-8", none, {french}},
      // The user's variety of the application's language wins.
      {"", "", "", "fr_CA.UTF-8", fr, {{"fr_CA", "fr", "fr_FR"}}},
      {"", "", "", "fr_BE.UTF-8", fr_and_en, {{"fr_BE", "fr", "fr_FR"}, english}},
      // No user language: the application's alone, or nothing at all.
      {"", "", "", "C.UTF-8", fr, {french}},
      {"", "", "", "", fr, {french}},
      {"", "", "", "C.UTF-8", none, {}},
      {"", "", "", "C.UTF-8", fr_and_en, {french, english}},
      // Another user language comes before the application's.
      {"", "", "", "de_CH.UTF-8@euro", fr, {{"de_CH", "de", "de_DE"}, french}},
      {"", "", "", "de_CH.UTF-8@euro", none, {{"de_CH", "de", "de_DE"}}},
      {"", "", "", "en_GB.UTF-8", fr_and_en, {{"en_GB", "en", "en_US"}, french}},
      {"", "", "", "en_US.UTF-8", fr, {english, french}},
      // LANGUAGE first, in its order; LC_ALL over LC_MESSAGES over LANG.
      {"es:fr_CA", "", "", "de_DE.UTF-8", fr, {{"es", "es_ES"}, {"fr_CA", "fr", "fr_FR"}, {"de_DE", "de"}}},
      {"", "it_IT.UTF-8", "nl_NL.UTF-8", "de_DE.UTF-8", fr, {{"it_IT", "it"}, french}},
      {"", "", "nl_NL.UTF-8", "de_DE.UTF-8", fr, {{"nl_NL", "nl"}, french}},
      {"en_US", "", "", "es_419.UTF-8", fr, {english, {"es_419", "es", "es_ES"}, french}},
      // Names that are no locale are passed over, the user's and the
      // application's alike.
      {"fr:fr_BE:POSIX:x:../../etc:fr_fr:123:ast_ES", "", "", "", fr, {{"fr", "fr_FR"}, {"ast_ES", "ast"}}},
      {"", "", "", "C", no_locales, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cadre::spelling_language_candidates(c.language, c.lc_all, c.lc_messages, c.lang, c.application),
              c.expected)
        << c.language << " / " << c.lc_all << " / " << c.lc_messages << " / " << c.lang << " + "
        << ::testing::PrintToString(c.application);
  }
}

// Only dictionaries for the user's languages serve; with none of them
// installed the list is empty and checking stays off, whatever else is there.
// Asking about a candidate loads its dictionary when it is installed, so once
// a language has one, none of its other candidates is asked about.
TEST(SpellingLanguages, TheFirstInstalledCandidateOfEachLanguageAskedOnce) {
  const Groups user{{"de_CH", "de", "de_DE"}, french, english};
  const struct {
    std::vector<std::string> installed;
    std::vector<std::string> expected;
    std::vector<std::string> asked;
  } cases[] = {
      {{"de_DE", "de", "fr", "fr_FR", "en_GB", "en_US"}, {"de", "fr_FR", "en_US"}, {"de_CH", "de", "fr_FR", "en_US"}},
      {{"en_GB"}, {"en_GB"}, {"de_CH", "de", "de_DE", "fr_FR", "fr", "en_US", "en", "en_GB"}},
      {{}, {}, {"de_CH", "de", "de_DE", "fr_FR", "fr", "en_US", "en", "en_GB"}},
      {{"pt_BR", "it_IT"}, {}, {"de_CH", "de", "de_DE", "fr_FR", "fr", "en_US", "en", "en_GB"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> asked;
    const auto chosen = cadre::spelling_languages_to_use(user, [&](const std::string& candidate) {
      asked.push_back(candidate);
      return std::find(c.installed.begin(), c.installed.end(), candidate) != c.installed.end();
    });
    EXPECT_EQ(chosen, c.expected) << ::testing::PrintToString(c.installed);
    EXPECT_EQ(asked, c.asked) << ::testing::PrintToString(c.installed);
  }
}

}  // namespace
