// Path commands: pure text operations on paths, and the user's folders as
// the platform names them.
#include <filesystem>

#include "commands.hpp"

namespace cadre::bridge {
namespace {

namespace fs = std::filesystem;

// Paths go in and out as UTF-8 on every platform: a std::string would be
// read in the ANSI code page by some standard libraries on Windows.
std::string path_text(const fs::path& path) {
  // u8string gives UTF-8 whatever the platform's native encoding; the loop only changes the unit
  // type, byte for byte.
  std::string text;
  for (char8_t unit : path.u8string()) text.push_back(static_cast<char>(unit));
  return text;
}

// Building from char8_t units tells the library that the text is UTF-8.
fs::path path_of(std::string_view text) {
  std::u8string units;
  units.reserve(text.size());
  for (char c : text) units.push_back(static_cast<char8_t>(c));
  return fs::path(units);
}

Result<std::string> path_arg(const Json& args) { return string_arg(args, "path"); }

// Drops trailing separators, but keeps a lone root.
std::string trim_trailing_separators(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // "/a//" becomes "/a" and "///" becomes "/". Only forward slashes are dropped.
  return text;
}

// An empty path stays empty when normalized, so it is turned into "." for the current folder.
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
  // Without a path the folder is returned exactly as the hub names it, not normalized.
  if (!relative.value() || relative.value()->empty()) return Json(path_text(*base));
  const fs::path rest = path_of(*relative.value());
  // Joining an absolute path with the / operator would discard the base and return that path
  // alone.
  if (rest.is_absolute()) return Error{"the path joined to a directory must be relative"};
  return Json(path_text((*base / rest).lexically_normal()));
}

// Starts from the process's current folder and applies the parts in turn: from "/home", the parts
// "a" and "../b" give "/home/b". Links are not followed and nothing needs to exist.
Result<Json> resolve(Endpoint&, Json& args) {
  auto paths = string_list_arg(args, "paths");
  if (!paths) return paths.error();
  std::error_code error;
  fs::path result = fs::current_path(error);
  if (error) return Error{"the current folder is unknown: " + error.message()};
  for (const auto& part : paths.value()) {
    if (!part.empty()) result /= path_of(part);  // an absolute part starts afresh
  }
  // Normalizing can leave a final slash, as "/a/." becomes "/a/", so it is trimmed afterwards.
  return Json(trim_trailing_separators(path_text(normalized(result))));
}

Result<Json> normalize(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  return Json(path_text(normalized(path_of(path.value()))));
}

// Joins as text, so a later part with a leading slash is appended and does not start afresh as in
// "resolve": "a" and "/b" give "a/b". With no usable part the result is ".".
Result<Json> join(Endpoint&, Json& args) {
  auto paths = string_list_arg(args, "paths");
  if (!paths) return paths.error();
  std::string joined;
  for (const auto& part : paths.value()) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return Json(path_text(normalized(path_of(joined))));
}

// Trailing slashes go first, or "/a/b/" would yield "/a/b" and not "/a". A bare name such as "b"
// has no parent and gives ".".
Result<Json> dirname(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  const fs::path trimmed = path_of(trim_trailing_separators(path.value()));
  if (trimmed == "/") return Json("/");
  const fs::path parent = trimmed.parent_path();
  return Json(parent.empty() ? std::string(".") : trim_trailing_separators(path_text(parent)));
}

// The extension keeps its dot and is the last one only: "a.tar.gz" gives ".gz", and a name like
// ".profile" gives an empty string.
Result<Json> extname(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  return Json(path_text(path_of(trim_trailing_separators(path.value())).extension()));
}

Result<Json> basename(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  auto ext = optional_string_arg(args, "ext");
  if (!ext) return ext.error();
  std::string name = path_text(path_of(trim_trailing_separators(path.value())).filename());
  if (name == "/") name.clear();
  // The name must be longer than the suffix: "report.txt" without ".txt" is "report", but a file
  // called just ".txt" keeps its name.
  if (ext.value() && name.size() > ext.value()->size() && name.ends_with(*ext.value())) {
    name.resize(name.size() - ext.value()->size());
  }
  return Json(name);
}

// Follows the platform's rule: "/a" is absolute on POSIX systems but not on Windows, where a drive
// or share is needed too.
Result<Json> is_absolute(Endpoint&, Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  return Json(path_of(path.value()).is_absolute());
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
