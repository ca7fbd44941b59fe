/*
 * Appends a suffix to an engine string, separated by a space, unless the string already ends with
 * it.
 */
#include "cadre/user_agent.hpp"

namespace cadre {

std::string user_agent_with_suffix(std::string_view engine, std::string_view suffix) {
  while (!engine.empty() && engine.back() == ' ') engine.remove_suffix(1);
  std::string result(engine);
  if (suffix.empty()) return result;
  // The space test keeps "MyApp" from counting as the suffix "App".
  const bool present = engine.size() > suffix.size() && engine.ends_with(suffix) &&
                       engine[engine.size() - suffix.size() - 1] == ' ';
  if (present || engine == suffix) return result;
  if (!result.empty()) result += ' ';
  result += suffix;
  return result;
}

}  // namespace cadre
