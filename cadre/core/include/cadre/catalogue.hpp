#pragma once
// The shell's command catalogue: its command groups, the commands of each,
// and the named permissions that capabilities refer to.
//
// Permission names:
//   "core:default"                      every group's default set
//   "core:<group>:default"              the group's default set
//   "core:<group>:allow-<command>"      one command (underscores as hyphens)
//   "core:<group>:deny-<command>"       refuses one command
// Command keys, as the page sends them: "plugin:" + group + "|" + command.
//
// Portable and free of other dependencies: the build-time capability tool
// compiles this file on the build machine.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cadre {

// The shell's own version, reported by plugin:app|cadre_version.
inline constexpr std::string_view shell_version = "0.1.0";

struct CommandGroup {
  std::string_view name;
  // Granted by "core:<name>:default", in sorted order.
  std::span<const std::string_view> default_commands;
  // Offered by the shell but granted only by an explicit allow permission.
  std::span<const std::string_view> other_commands;
};

// Every group, sorted by name.
std::span<const CommandGroup> command_catalogue();

const CommandGroup* find_command_group(std::string_view name);
bool is_known_command(std::string_view group, std::string_view command);

std::string command_key(std::string_view group, std::string_view command);

struct PermissionEffect {
  bool deny = false;
  std::vector<std::string> command_keys;  // sorted
};

// What a permission name stands for; nothing for an unknown name.
std::optional<PermissionEffect> resolve_permission(std::string_view name);

}  // namespace cadre
