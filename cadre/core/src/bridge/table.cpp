// The command table: every command the shell implements, and the groups
// whose objects this program never creates.
#include "commands.hpp"

namespace cadre::bridge {
namespace {

// The command built here ignores its caller and arguments and answers with one fixed error;
// "menus" gives "this program creates no menus".
Command creates_none(std::string what) {
  return [what = std::move(what)](Endpoint&, Json&) -> Result<Json> {
    return Error{"this program creates no " + what};
  };
}

void add_refusals(CommandTable& t) {
  for (const auto& group : command_catalogue()) {
    std::string what;
    if (group.name == "image") what = "images";
    if (group.name == "menu") what = "menus";
    if (group.name == "tray") what = "tray icons";
    if (group.name == "resources") what = "resources that could be closed";
    // A group not named above is skipped here; its commands come from the other add functions.
    if (what.empty()) continue;
    for (auto name : group.default_commands) t.emplace(command_key(group.name, name), creates_none(what));
  }
}

}  // namespace

const CommandTable& commands() {
  // Built on the first call and const afterwards, so concurrent callers share one table without a
  // lock.
  static const CommandTable table = [] {
    CommandTable t;
    add_app_commands(t);
    add_event_commands(t);
    add_path_commands(t);
    add_window_commands(t);
    add_webview_commands(t);
    add_refusals(t);
    return t;
  }();
  return table;
}

Result<Json> run_command(Endpoint& caller, std::string_view key, Json& args) {
  // Tested ahead of the lookup, so this key gets its own message and not the general one.
  if (key == channel_data_command) return Error{"there is no channel data to fetch"};
  const auto& table = commands();
  auto found = table.find(key);
  if (found == table.end()) return Error{"the shell does not implement " + std::string(key)};
  return found->second(caller, args);
}

}  // namespace cadre::bridge
