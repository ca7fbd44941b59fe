// The application's commands: what the configuration says, and listeners
// for the application's own events.
#include <algorithm>

#include "commands.hpp"
#include "events.hpp"

namespace cadre::bridge {
namespace {

// The listener is stored with the calling endpoint, while its id comes from the hub. Both
// arguments are checked before an id is drawn, so a refused call leaves nothing behind.
Result<Json> register_app_listener(Endpoint& caller, Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto handler = integer_arg(args, "handler");
  if (!handler) return handler.error();
  const auto id = caller.hub().next_listener_id();
  caller.listeners().app.push_back(AppListener{id, event.value(), handler.value()});
  return Json(id);
}

// Event name and id must both match, and only the caller's own listeners are searched. Removing
// the same listener twice therefore fails the second time, whereas the event command "unlisten"
// accepts that.
Result<Json> remove_app_listener(Endpoint& caller, Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto id = integer_arg(args, "channelId");
  if (!id) return id.error();
  auto& listeners = caller.listeners().app;
  auto found = std::find_if(listeners.begin(), listeners.end(), [&](const AppListener& l) {
    return l.event == event.value() && static_cast<std::int64_t>(l.id) == id.value();
  });
  if (found == listeners.end()) return Error{"no listener " + std::to_string(id.value()) + " for " + event.value()};
  listeners.erase(found);
  return Json(nullptr);
}

// Wraps a function of the context as a command that ignores its arguments. The function runs on
// each call, not at registration.
Command app_value(std::function<Json(const Context&)> value) {
  return [value = std::move(value)](Endpoint& caller, Json&) -> Result<Json> {
    return value(caller.hub().context());
  };
}

}  // namespace

void add_app_commands(CommandTable& t) {
  // emplace keeps an existing entry, so a name added twice would stay bound to its first command.
  auto add = [&t](std::string_view name, Command command) { t.emplace(command_key("app", name), std::move(command)); };
  add("version", app_value([](const Context& c) { return Json(c.config.version.to_string()); }));
  add("name", app_value([](const Context& c) { return Json(c.config.product_name); }));
  add("identifier", app_value([](const Context& c) { return Json(c.config.identifier); }));
  add("bundle_type", app_value([](const Context& c) { return Json(c.config.bundle_type); }));
  // The shell's own version; "version" above reports the application's.
  add("cadre_version", app_value([](const Context&) { return Json(std::string(shell_version)); }));
  add("supports_multiple_windows", app_value([](const Context&) { return Json(true); }));
  add("register_listener", register_app_listener);
  add("remove_listener", remove_app_listener);
}

}  // namespace cadre::bridge
