/*
 * Gives each text the index of its first ASCII letter or digit no earlier text took, and remembers
 * the answer.
 */
#include "cadre/access_keys.hpp"

namespace cadre {
namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::size_t> AccessKeys::letter_of(const std::string& text) {
  if (auto found = given_.find(text); found != given_.end()) return found->second;
  std::optional<std::size_t> chosen;
  // Case is folded: once "Save" holds s, "Stop" gets index 1, its t.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_ascii_alnum(text[i]) && !taken_.count(lower(text[i]))) {
      chosen = i;
      taken_.insert(lower(text[i]));
      break;
    }
  }
  // An empty result is kept too, so asking again repeats it.
  given_.emplace(text, chosen);
  return chosen;
}

}  // namespace cadre
