#include "open_external.hpp"

#include <array>
#include <utility>

#include "cadre/rate_limit.hpp"
#include "cadre/spawn.hpp"
#include "command_line_address.hpp"

namespace ourdin {
namespace {

// Everything is on the window's thread: no lock.
struct Opener {
  Spawner spawner = cadre::spawn_detached;
  ExternalClock clock = [] { return std::chrono::steady_clock::now(); };
  cadre::RateLimit limit{external_burst, external_interval};
};

Opener& opener() {
  static Opener instance;
  return instance;
}

}  // namespace

bool accepts_external(std::string_view address) {
  constexpr std::array<std::string_view, 4> prefixes{"https://", "http://", "mailto:", "tel:"};
  for (std::string_view prefix : prefixes) {
    if (address.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

void open_external(std::string_view address) {
  if (!accepts_external(address)) return;
  if (!opener().limit.allow(opener().clock())) return;
#ifdef _WIN32
  // rundll32 runs url.dll's FileProtocolHandler, which opens the address
  // with the handler Windows has registered for its scheme.
  const std::string program = "rundll32";
  std::vector<std::string> args{"url.dll,FileProtocolHandler", command_line_safe_address(address)};
#else
  const std::string program = "xdg-open";
  std::vector<std::string> args{std::string(address)};
#endif
  // Nobody is told: the page has nothing to show for it and there is no log.
  (void)opener().spawner(program, args);
}

Spawner replace_spawner_for_tests(Spawner spawner) { return std::exchange(opener().spawner, std::move(spawner)); }

ExternalClock replace_clock_for_tests(ExternalClock clock) {
  opener().limit = cadre::RateLimit(external_burst, external_interval);
  return std::exchange(opener().clock, std::move(clock));
}

}  // namespace ourdin
