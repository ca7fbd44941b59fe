/*
 * Turns the user's locale settings into dictionary names to try, and picks the ones that are
 * available. Each language yields one group of candidates, best first, and the groups keep the
 * order in which the languages were mentioned: the language list, then the locale variables, then
 * the application's own languages. The second step walks the groups and asks a callback about each
 * name until one is accepted.
 */
#include "cadre/spelling_languages.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace cadre {
namespace {

struct LocaleName {
  std::string language;   // "fr"
  std::string territory;  // "CA", or empty
};

bool all_of(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// "fr_CA.UTF-8@euro" -> fr, CA.
std::optional<LocaleName> parse_locale(std::string_view text) {
  const std::size_t end = text.find_first_of(".@");
  if (end != std::string_view::npos) text = text.substr(0, end);
  const std::size_t cut = text.find('_');
  const std::string_view language = text.substr(0, cut);
  const std::string_view territory = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
  // This also drops the locales "C" and "POSIX", which name no language.
  if (language.size() < 2 || language.size() > 3 || !all_of(language, std::islower)) return std::nullopt;
  // A separator must be followed by a territory, so "fr_" is refused as a whole and not read as
  // "fr". Three digits cover area codes such as "es_419".
  if (cut != std::string_view::npos &&
      !((territory.size() == 2 && all_of(territory, std::isupper)) ||
        (territory.size() == 3 && all_of(territory, std::isdigit)))) {
    return std::nullopt;
  }
  return LocaleName{std::string(language), std::string(territory)};
}

// For fr and CA the result is fr_CA, fr, fr_FR; for fr and FR it is fr_FR, fr, since add skips
// duplicates. A three-letter language gets no guessed country.
std::vector<std::string> candidates_for(const LocaleName& name) {
  std::vector<std::string> out;
  auto add = [&out](std::string candidate) {
    if (std::find(out.begin(), out.end(), candidate) == out.end()) out.push_back(std::move(candidate));
  };
  if (!name.territory.empty()) add(name.language + "_" + name.territory);
  add(name.language);
  // The dictionaries are named after a country: English has none of its own.
  if (name.language == "en") {
    add("en_US");
    add("en_GB");
  } else if (name.language.size() == 2) {
    std::string country = name.language;
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    add(name.language + "_" + country);
  }
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> spelling_language_candidates(std::string_view language_list,
                                                                   std::string_view lc_all,
                                                                   std::string_view lc_messages,
                                                                   std::string_view lang,
                                                                   const std::vector<std::string>& application) {
  std::vector<LocaleName> names;
  std::vector<std::string> seen_languages;
  auto take = [&](std::string_view text) {
    std::optional<LocaleName> name = parse_locale(text);
    if (!name) return;
    // One group per language: the first mention says which variety.
    if (std::find(seen_languages.begin(), seen_languages.end(), name->language) != seen_languages.end()) return;
    seen_languages.push_back(name->language);
    names.push_back(std::move(*name));
  };
  std::size_t start = 0;
  // The bound is inclusive, so an empty list or a trailing colon gives one empty piece, which
  // parse_locale refuses. After the last piece start is size + 1, which ends the loop.
  while (start <= language_list.size()) {
    std::size_t colon = language_list.find(':', start);
    if (colon == std::string_view::npos) colon = language_list.size();
    take(language_list.substr(start, colon - start));
    start = colon + 1;
  }
  // The first variable that is set decides, even when it does not parse: lc_all of "C" keeps lang
  // from being looked at.
  for (std::string_view locale : {lc_all, lc_messages, lang}) {
    if (!locale.empty()) {
      take(locale);
      break;
    }
  }
  for (const std::string& language : application) take(language);
  std::vector<std::vector<std::string>> groups;
  for (const LocaleName& name : names) groups.push_back(candidates_for(name));
  return groups;
}

// At most one name is chosen per group, and a group without an accepted name adds nothing. The
// callback is not asked about the names after an accepted one.
std::vector<std::string> spelling_languages_to_use(const std::vector<std::vector<std::string>>& groups,
                                                   const std::function<bool(const std::string&)>& take) {
  std::vector<std::string> chosen;
  for (const auto& group : groups) {
    for (const std::string& candidate : group) {
      if (take(candidate)) {
        chosen.push_back(candidate);
        break;
      }
    }
  }
  return chosen;
}

}  // namespace cadre
