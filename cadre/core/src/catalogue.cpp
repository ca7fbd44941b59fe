/*
 * Holds the fixed list of command groups and translates permission names into the command keys
 * they cover. Each group splits its commands in two: the defaults, which a "default" permission
 * grants together, and the others, which have to be named one by one. Keys for the command table
 * and for permissions are both built by command_key, which is what makes a grant and a command
 * meet.
 */
#include "cadre/catalogue.hpp"

#include <algorithm>
#include <array>

namespace cadre {
namespace {

using namespace std::string_view_literals;

constexpr std::array app_default{
    "bundle_type"sv,       "cadre_version"sv,  "identifier"sv,
    "name"sv,              "register_listener"sv, "remove_listener"sv,
    "supports_multiple_windows"sv, "version"sv,
};
constexpr std::array app_other{"app_hide"sv, "app_show"sv, "quit"sv, "set_app_theme"sv};

constexpr std::array event_default{"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};

// The names in this group, and in the menu, resources and tray groups, also drive add_refusals: a
// default command added to one of them gets its refusal in the command table without further code.
constexpr std::array image_default{"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};

constexpr std::array menu_default{
    "append"sv,          "create_default"sv,
    "get"sv,             "insert"sv,
    "is_checked"sv,      "is_enabled"sv,
    "items"sv,           "new"sv,
    "popup"sv,           "prepend"sv,
    "remove"sv,          "remove_at"sv,
    "set_accelerator"sv, "set_as_app_menu"sv,
    "set_as_help_menu_for_nsapp"sv, "set_as_window_menu"sv,
    "set_as_windows_menu_for_nsapp"sv, "set_checked"sv,
    "set_enabled"sv,     "set_icon"sv,
    "set_text"sv,        "text"sv,
};

constexpr std::array path_default{
    "basename"sv, "dirname"sv,   "extname"sv, "is_absolute"sv,
    "join"sv,     "normalize"sv, "resolve"sv, "resolve_directory"sv,
};

constexpr std::array resources_default{"close"sv};

constexpr std::array tray_default{
    "get_by_id"sv,
    "new"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_menu"sv,
    "set_show_menu_on_left_click"sv,
    "set_temp_dir_path"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
};

constexpr std::array webview_default{
    "get_all_webviews"sv,
    "internal_toggle_devtools"sv,
    "webview_position"sv,
    "webview_size"sv,
};
// No default permission covers these, but an "allow-" or "deny-" permission can name them. Being
// listed makes a name valid in a permission; it does not provide a command.
constexpr std::array webview_other{
    "clear_all_browsing_data"sv, "create_webview"sv,      "create_webview_window"sv,
    "print"sv,                   "reparent"sv,            "set_webview_background_color"sv,
    "set_webview_focus"sv,       "set_webview_position"sv, "set_webview_size"sv,
    "set_webview_zoom"sv,        "webview_close"sv,       "webview_hide"sv,
    "webview_show"sv,
};

// Each name here has an entry in add_window_commands. A name added to this list alone would be
// granted by default, yet run_command would answer that the shell does not implement it.
constexpr std::array window_default{
    "activity_name"sv,     "available_monitors"sv, "current_monitor"sv,
    "cursor_position"sv,   "get_all_windows"sv,    "inner_position"sv,
    "inner_size"sv,        "internal_toggle_maximize"sv, "is_always_on_top"sv,
    "is_closable"sv,       "is_decorated"sv,       "is_enabled"sv,
    "is_focused"sv,        "is_fullscreen"sv,      "is_maximizable"sv,
    "is_maximized"sv,      "is_minimizable"sv,     "is_minimized"sv,
    "is_resizable"sv,      "is_visible"sv,         "monitor_from_point"sv,
    "outer_position"sv,    "outer_size"sv,         "primary_monitor"sv,
    "scale_factor"sv,      "scene_identifier"sv,   "theme"sv,
    "title"sv,
};
// Of these, add_window_commands registers only close and set_title. Moving a name up to the
// defaults widens what "core:default" and "core:window:default" grant.
constexpr std::array window_other{
    "center"sv,
    "close"sv,
    "create"sv,
    "destroy"sv,
    "hide"sv,
    "maximize"sv,
    "minimize"sv,
    "request_user_attention"sv,
    "set_always_on_bottom"sv,
    "set_always_on_top"sv,
    "set_background_color"sv,
    "set_closable"sv,
    "set_content_protected"sv,
    "set_cursor_grab"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_cursor_visible"sv,
    "set_decorations"sv,
    "set_enabled"sv,
    "set_focus"sv,
    "set_fullscreen"sv,
    "set_icon"sv,
    "set_ignore_cursor_events"sv,
    "set_max_size"sv,
    "set_maximizable"sv,
    "set_min_size"sv,
    "set_minimizable"sv,
    "set_position"sv,
    "set_progress_bar"sv,
    "set_resizable"sv,
    "set_shadow"sv,
    "set_size"sv,
    "set_skip_taskbar"sv,
    "set_theme"sv,
    "set_title"sv,
    "set_visible_on_all_workspaces"sv,
    "show"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "toggle_maximize"sv,
    "unmaximize"sv,
    "unminimize"sv,
};

constexpr std::span<const std::string_view> none{};

// Sorted by name for the reader; lookups walk the list from the start and do not depend on the
// order.
const std::array groups{
    CommandGroup{"app", app_default, app_other},
    CommandGroup{"event", event_default, none},
    CommandGroup{"image", image_default, none},
    CommandGroup{"menu", menu_default, none},
    CommandGroup{"path", path_default, none},
    CommandGroup{"resources", resources_default, none},
    CommandGroup{"tray", tray_default, none},
    CommandGroup{"webview", webview_default, webview_other},
    CommandGroup{"window", window_default, window_other},
};

bool contains(std::span<const std::string_view> list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Permissions spell commands with hyphens while keys keep the underscores: "set_title" is compared
// as "set-title".
std::string kebab(std::string_view command) {
  std::string out(command);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

void add_defaults(const CommandGroup& group, std::vector<std::string>& keys) {
  for (auto command : group.default_commands) keys.push_back(command_key(group.name, command));
}

}  // namespace

std::span<const CommandGroup> command_catalogue() { return groups; }

// The pointer refers to the static list, so it stays valid while the program runs and is not the
// caller's to free; an unknown name gives null.
const CommandGroup* find_command_group(std::string_view name) {
  for (const auto& group : groups) {
    if (group.name == name) return &group;
  }
  return nullptr;
}

// Takes the command as keys spell it, with underscores, and accepts defaults and others alike; an
// unknown group is simply false.
bool is_known_command(std::string_view group_name, std::string_view command) {
  const auto* group = find_command_group(group_name);
  return group && (contains(group->default_commands, command) || contains(group->other_commands, command));
}

// The one place that fixes the key format: "window" and "title" give "plugin:window|title".
// Changing it changes table and permissions together, but not callers that write keys out as text.
std::string command_key(std::string_view group, std::string_view command) {
  std::string key = "plugin:";
  key += group;
  key += '|';
  key += command;
  return key;
}

// Understands "core:default", "core:<group>:default" and "core:<group>:allow-<command>" or
// "deny-<command>"; anything else yields nullopt. For "core:window:deny-set-title" the group is
// "window", the rest after "deny-" is "set-title", and the result is the key
// "plugin:window|set_title" with deny set.
std::optional<PermissionEffect> resolve_permission(std::string_view name) {
  constexpr std::string_view prefix = "core:";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  PermissionEffect effect;
  // Must come before the search for a colon, since "default" has none and would be refused there.
  if (rest == "default") {
    for (const auto& group : groups) add_defaults(group, effect.command_keys);
    std::sort(effect.command_keys.begin(), effect.command_keys.end());
    return effect;
  }
  // Splits at the first colon; a further one stays in the permission part and then matches no
  // command.
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto* group = find_command_group(rest.substr(0, colon));
  if (!group) return std::nullopt;
  std::string_view permission = rest.substr(colon + 1);
  if (permission == "default") {
    add_defaults(*group, effect.command_keys);
    return effect;
  }
  std::string_view command_kebab;
  if (permission.starts_with("allow-")) {
    command_kebab = permission.substr(6);
  } else if (permission.starts_with("deny-")) {
    command_kebab = permission.substr(5);
    // Set before the command is known to exist, which does no harm: an unknown one returns nullopt
    // and the effect is dropped.
    effect.deny = true;
  } else {
    return std::nullopt;
  }
  for (auto list : {group->default_commands, group->other_commands}) {
    for (auto command : list) {
      // The catalogue's name is converted, not the permission's, so "allow-set_title" with an
      // underscore does not match.
      if (kebab(command) == command_kebab) {
        effect.command_keys.push_back(command_key(group->name, command));
        return effect;
      }
    }
  }
  return std::nullopt;
}

}  // namespace cadre
