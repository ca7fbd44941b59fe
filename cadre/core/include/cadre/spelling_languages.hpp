#pragma once
// The languages to check spelling in, from the user's locale.
#include <string>
#include <string_view>
#include <vector>

namespace cadre {

// One group per language, in the user's order: the dictionary names to try
// for it, best first ("fr_CA", then "fr", then "fr_FR"); the first one that
// is installed serves. The languages come from LANGUAGE (a colon-separated
// list) and then the first of LC_ALL, LC_MESSAGES and LANG that is set;
// French and English follow when the locale did not name them. Entries
// that are not locale names ("C", "POSIX", garbage) are passed over.
std::vector<std::vector<std::string>> spelling_language_candidates(std::string_view language_list,
                                                                   std::string_view lc_all,
                                                                   std::string_view lc_messages,
                                                                   std::string_view lang);

// Of each group, the first candidate that `installed` names, in the groups'
// order. Empty when no group has a dictionary: spell checking then stays
// off, since the engine given no language falls back to whichever
// dictionary it finds, in a language the user never asked for.
std::vector<std::string> spelling_languages_to_use(const std::vector<std::vector<std::string>>& groups,
                                                   const std::vector<std::string>& installed);

}  // namespace cadre
