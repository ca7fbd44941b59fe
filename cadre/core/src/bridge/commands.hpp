#pragma once
// The bridge's command table and what its commands share.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/bridge/endpoint.hpp"
#include "cadre/catalogue.hpp"
#include "message.hpp"

namespace cadre::bridge {

// A command gets the calling endpoint and its arguments, unchecked; it may
// move out of them.
using Command = std::function<Result<Json>(Endpoint& caller, Json& args)>;
using CommandTable = std::map<std::string, Command, std::less<>>;

// Adds one group's commands to the table.
void add_app_commands(CommandTable& table);
void add_event_commands(CommandTable& table);
void add_path_commands(CommandTable& table);
void add_window_commands(CommandTable& table);
void add_webview_commands(CommandTable& table);

// Every command the shell implements, by key.
const CommandTable& commands();

// Runs a command that the access check let through.
Result<Json> run_command(Endpoint& caller, std::string_view key, Json& args);

// --- arguments ---------------------------------------------------------------

Error argument_error(std::string_view name, std::string_view expected);
Result<std::string> string_arg(const Json& args, const char* name);
Result<std::optional<std::string>> optional_string_arg(const Json& args, const char* name);
Result<double> number_arg(const Json& args, const char* name);
Result<std::int64_t> integer_arg(const Json& args, const char* name);
Result<std::vector<std::string>> string_list_arg(const Json& args, const char* name);

// The endpoint a command is about: the one whose label is the "label"
// argument, else the caller.
Result<Endpoint*> target_endpoint(Endpoint& caller, const Json& args);

}  // namespace cadre::bridge
