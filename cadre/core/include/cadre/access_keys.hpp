#pragma once
// Access keys (Alt and a letter) for the buttons of the bars that may show
// together in one window: each text gets a letter that no other text of the
// window has, its initial when that is still free, and keeps it for good.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace cadre {

class AccessKeys {
 public:
  // The byte index in `text` of its access letter (an ASCII letter or
  // digit), the same on every call for the same text; nothing when every
  // letter of it is already another text's.
  std::optional<std::size_t> letter_of(const std::string& text);

 private:
  std::map<std::string, std::optional<std::size_t>> given_;
  std::set<char> taken_;  // lower case
};

}  // namespace cadre
