#pragma once
// Handing an address over to the operating system, which opens it with the
// user's browser, mail program or telephony application.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/result.hpp"

namespace ourdin {

// True when `address` begins, byte for byte, with "https://", "http://",
// "mailto:" or "tel:". No case folding, trimming or parsing.
bool accepts_external(std::string_view address);

// Starts the system's opener on an accepted address, detached, and returns
// at once. Anything else, and every failure, is dropped silently.
void open_external(std::string_view address);

// How open_external starts its child: cadre::spawn_detached unless a test
// has put a recorder in its place. Returns the one it replaces.
using Spawner = std::function<cadre::Result<void>(const std::string& program, const std::vector<std::string>& args)>;
Spawner replace_spawner_for_tests(Spawner spawner);

}  // namespace ourdin
