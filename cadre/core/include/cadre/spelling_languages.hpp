#pragma once
// The languages to check spelling in, from the user's locale.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cadre {

// One group per language, in the user's order: the dictionary names to try
// for it, best first ("fr_CA", then "fr", then "fr_FR"); the first one that
// is installed serves. The languages come from LANGUAGE (a colon-separated
// list) and then the first of LC_ALL, LC_MESSAGES and LANG that is set;
// the application's own languages (`application`, locale names such as
// "fr_FR": those its pages are written in, checked whatever the locale)
// follow, each unless the user's already named it. No other language is
// added: each dictionary costs memory (French about 12 MiB, English about
// 7) and start time. Entries that are not locale names ("C", "POSIX",
// garbage) are passed over.
std::vector<std::vector<std::string>> spelling_language_candidates(std::string_view language_list,
                                                                   std::string_view lc_all,
                                                                   std::string_view lc_messages,
                                                                   std::string_view lang,
                                                                   const std::vector<std::string>& application);

// Of each group, the first candidate that `take` accepts, in the groups'
// order. `take` is asked about the candidates in that order and about no
// other of a group once it accepted one: finding out whether a dictionary
// is installed loads it, so a second candidate of the same language would
// be a second copy in memory. Empty when no group has a dictionary: spell
// checking then stays off, since the engine given no language falls back to
// whichever dictionary it finds, in a language the user never asked for.
std::vector<std::string> spelling_languages_to_use(const std::vector<std::vector<std::string>>& groups,
                                                   const std::function<bool(const std::string&)>& take);

}  // namespace cadre
