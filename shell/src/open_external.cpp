#include "open_external.hpp"

#include <array>
#include <utility>

#include "cadre/spawn.hpp"

namespace ourdin {
namespace {

Spawner& current_spawner() {
  static Spawner spawner = cadre::spawn_detached;
  return spawner;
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
#ifdef _WIN32
  // rundll32 runs url.dll's FileProtocolHandler, which opens the address
  // with the handler Windows has registered for its scheme.
  const std::string program = "rundll32";
  std::vector<std::string> args{"url.dll,FileProtocolHandler", std::string(address)};
#else
  const std::string program = "xdg-open";
  std::vector<std::string> args{std::string(address)};
#endif
  // Nobody is told: the page has nothing to show for it and there is no log.
  (void)current_spawner()(program, args);
}

Spawner replace_spawner_for_tests(Spawner spawner) {
  return std::exchange(current_spawner(), std::move(spawner));
}

}  // namespace ourdin
