// Path commands: pure text operations on paths, and the user's folders as
// the platform names them.
#include <filesystem>

#include "commands.hpp"

namespace cadre::bridge {
namespace {

namespace fs = std::filesystem;

std::string path_text(const fs::path& path) { return path.string(); }

Result<std::string> path_arg(const Json& args) { return string_arg(args, "path"); }

// Drops trailing separators, but keeps a lone root.
std::string trim_trailing_separators(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

fs::path normalized(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  return normal.empty() ? fs::path(".") : normal;
}

Result<Json> resolve_directory(Endpoint& caller, Json& args) {
  auto directory = string_arg(args, "directory");
  if (!directory) return directory.error();
  auto relative = optional_string_arg(args, "path");
  if (!relative) return relative.error();
  auto base = caller.hub().folder(directory.value());
  if (!base) return Error{"unknown or unavailable directory \"" + directory.value() + "\""};
  if (!relative.value() || relative.value()->empty()) return Json(path_text(*base));
  const fs::path rest(*relative.value());
  if (rest.is_absolute()) return Error{"the path joined to a directory must be relative"};
  return Json(path_text((*base / rest).lexically_normal()));
}

Result<Json> resolve(Endpoint&, Json& args) {
  auto paths = string_list_arg(args, "paths");
  if (!paths) return paths.error();
  std::error_code error;
  fs::path result = fs::current_path(error);
  if (error) return Error{"the current folder is unknown: " + error.message()};
  for (const auto& part : paths.value()) {
    if (!part.empty()) result /= part;  // an absolute part starts afresh
  }
  return Json(trim_trailing_separators(path_text(normalized(result))));
}

Result<Json> normalize(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  return Json(path_text(normalized(path.value())));
}

Result<Json> join(Endpoint&, Json& args) {
  auto paths = string_list_arg(args, "paths");
  if (!paths) return paths.error();
  std::string joined;
  for (const auto& part : paths.value()) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return Json(path_text(normalized(joined)));
}

Result<Json> dirname(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  const fs::path trimmed = trim_trailing_separators(path.value());
  if (trimmed == "/") return Json("/");
  const fs::path parent = trimmed.parent_path();
  return Json(parent.empty() ? std::string(".") : trim_trailing_separators(path_text(parent)));
}

Result<Json> extname(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  return Json(path_text(fs::path(trim_trailing_separators(path.value())).extension()));
}

Result<Json> basename(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  auto ext = optional_string_arg(args, "ext");
  if (!ext) return ext.error();
  std::string name = path_text(fs::path(trim_trailing_separators(path.value())).filename());
  if (name == "/") name.clear();
  if (ext.value() && name.size() > ext.value()->size() && name.ends_with(*ext.value())) {
    name.resize(name.size() - ext.value()->size());
  }
  return Json(name);
}

Result<Json> is_absolute(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  return Json(fs::path(path.value()).is_absolute());
}

}  // namespace

void add_path_commands(CommandTable& t) {
  auto add = [&t](std::string_view name, Command command) { t.emplace(command_key("path", name), std::move(command)); };
  add("resolve_directory", resolve_directory);
  add("resolve", resolve);
  add("normalize", normalize);
  add("join", join);
  add("dirname", dirname);
  add("extname", extname);
  add("basename", basename);
  add("is_absolute", is_absolute);
}

}  // namespace cadre::bridge
