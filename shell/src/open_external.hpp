#pragma once
// Handing an address over to the operating system, which opens it with the
// user's browser, mail program or telephony application.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/result.hpp"

namespace ourdin {

// True when `address` begins, byte for byte, with "https://", "http://",
// "mailto:" or "tel:". No case folding, trimming or parsing.
bool accepts_external(std::string_view address);

// How many addresses are handed to the system: a burst at once, then one
// every interval; the others are dropped. A page can ask for windows or send
// frames to mail links in a loop, without any user action, and each would
// start a process and open something on the user's desktop. A person
// clicking links stays well within it.
inline constexpr int external_burst = 5;
inline constexpr std::chrono::seconds external_interval{2};

// Starts the system's opener on an accepted address, detached, and returns
// at once. Anything else, an address beyond the limit above, and every
// failure, is dropped silently.
void open_external(std::string_view address);

// How open_external starts its child: cadre::spawn_detached unless a test
// has put a recorder in its place. Returns the one it replaces.
using Spawner = std::function<cadre::Result<void>(const std::string& program, const std::vector<std::string>& args)>;
Spawner replace_spawner_for_tests(Spawner spawner);

// The clock that the limit reads: the steady clock unless a test has put its
// own in its place. Replacing it starts the limit afresh. Returns the one it
// replaces.
using ExternalClock = std::function<std::chrono::steady_clock::time_point()>;
ExternalClock replace_clock_for_tests(ExternalClock clock);

}  // namespace ourdin
