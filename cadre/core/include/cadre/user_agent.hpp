#pragma once
// The user agent a web view sends: its engine's own, every token kept, with
// the program's product token after it.
#include <string>
#include <string_view>

namespace cadre {

// `engine` followed by a space and `suffix`; `engine` alone when there is no
// suffix, and unchanged when it already ends with this suffix (settings
// applied twice, e.g. after the web view was re-created, add it once).
std::string user_agent_with_suffix(std::string_view engine, std::string_view suffix);

}  // namespace cadre
