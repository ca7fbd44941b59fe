// Build-time tool: resolves capability files against the shell's command
// catalogue and writes a C++ source holding the access table.
//
//   cadre-acl OUTPUT.cpp FUNCTION CAPABILITY.json...
//
// FUNCTION names the generated accessor: cadre::AccessTable FUNCTION().
// A malformed file or an unknown permission stops the build with a message
// that names the file.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cadre/capability.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Invalid : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::string> string_list(const json& object, const char* field) {
  std::vector<std::string> out;
  if (!object.contains(field)) return out;
  const json& value = object.at(field);
  if (!value.is_array()) throw Invalid(std::string("\"") + field + "\" must be an array of strings");
  for (const auto& item : value) {
    if (!item.is_string()) {
      if (std::string(field) == "permissions" && item.is_object()) {
        throw Invalid("scoped permissions are not supported: " + item.dump());
      }
      throw Invalid(std::string("\"") + field + "\" must hold only strings, found " + item.dump());
    }
    out.push_back(item.get<std::string>());
  }
  return out;
}

cadre::Capability parse_capability(const json& document) {
  if (!document.is_object()) throw Invalid("a capability must be a JSON object");
  static const char* const known[] = {"identifier", "description", "windows", "webviews",
                                      "local",      "remote",      "permissions"};
  for (const auto& item : document.items()) {
    const std::string& field = item.key();
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return field == k; }) ==
        std::end(known)) {
      throw Invalid("unknown field \"" + field + "\"");
    }
  }
  cadre::Capability capability;
  if (!document.contains("identifier") || !document.at("identifier").is_string() ||
      document.at("identifier").get<std::string>().empty()) {
    throw Invalid("\"identifier\" must be a non-empty string");
  }
  capability.identifier = document.at("identifier").get<std::string>();
  if (document.contains("description") && !document.at("description").is_string()) {
    throw Invalid("\"description\" must be a string");
  }
  capability.windows = string_list(document, "windows");
  capability.webviews = string_list(document, "webviews");
  if (document.contains("local")) {
    if (!document.at("local").is_boolean()) throw Invalid("\"local\" must be true or false");
    capability.local = document.at("local").get<bool>();
  }
  if (document.contains("remote")) {
    const json& remote = document.at("remote");
    if (!remote.is_object() || remote.size() != 1 || !remote.contains("urls")) {
      throw Invalid("\"remote\" must be an object with one field, \"urls\"");
    }
    capability.remote_urls = string_list(remote, "urls");
  }
  if (!document.contains("permissions")) throw Invalid("\"permissions\" is missing");
  capability.permissions = string_list(document, "permissions");
  return capability;
}

std::string literal(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string string_vector(const std::vector<std::string>& items) {
  std::string out = "{";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + literal(items[i]);
  return out + "}";
}

std::string grant_list(const std::vector<cadre::Grant>& grants) {
  std::string out = "{";
  for (const auto& grant : grants) {
    out += "cadre::Grant{";
    out += grant.origin == cadre::OriginKind::local ? "cadre::OriginKind::local" : "cadre::OriginKind::remote";
    out += ", " + literal(grant.remote_pattern) + ", " + string_vector(grant.window_patterns) + ", " +
           string_vector(grant.webview_patterns) + ", std::nullopt}, ";
  }
  return out + "}";
}

using GrantMap = std::map<std::string, std::vector<cadre::Grant>, std::less<>>;

// The table as data (each distinct list of grants written once, each key a
// line naming its list) filled by a loop: one map insertion written out per
// key made the accessor tens of kilobytes of code in the executable.
std::string generate(const cadre::AccessTable& table, const std::string& function) {
  std::vector<std::string> lists;
  auto list_index = [&lists](const std::vector<cadre::Grant>& grants) {
    const std::string text = grant_list(grants);
    auto found = std::find(lists.begin(), lists.end(), text);
    if (found == lists.end()) found = lists.insert(lists.end(), text);
    return static_cast<std::size_t>(found - lists.begin());
  };
  std::ostringstream entries;
  auto write_entries = [&](const char* member, const GrantMap& map) {
    if (map.empty()) return;
    entries << "  static constexpr Entry " << member << "[] = {\n";
    for (const auto& [key, grants] : map) entries << "    {" << literal(key) << ", " << list_index(grants) << "},\n";
    entries << "  };\n  for (const Entry& entry : " << member << ") table." << member
            << ".emplace(entry.key, grants[entry.grants]);\n";
  };
  write_entries("allow", table.allow);
  write_entries("deny", table.deny);

  std::ostringstream out;
  out << "// Generated by cadre-acl from the capability files. Do not edit.\n"
         "#include \"cadre/access.hpp\"\n\n"
         "cadre::AccessTable "
      << function << "() {\n  cadre::AccessTable table;\n";
  if (!lists.empty()) {
    out << "  struct Entry {\n    const char* key;\n    unsigned grants;\n  };\n"
           "  const std::vector<cadre::Grant> grants[] = {\n";
    for (const std::string& list : lists) out << "    " << list << ",\n";
    out << "  };\n" << entries.str();
  }
  out << "  return table;\n}\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: cadre-acl OUTPUT.cpp FUNCTION CAPABILITY.json...\n";
    return 2;
  }
  const fs::path output = argv[1];
  const std::string function = argv[2];
  std::vector<cadre::Capability> capabilities;
  for (int i = 3; i < argc; ++i) {
    const std::string file = argv[i];
    try {
      std::ifstream in(file, std::ios::binary);
      if (!in) throw Invalid("cannot be read");
      json document;
      try {
        document = json::parse(in);
      } catch (const json::parse_error& error) {
        throw Invalid(std::string("is not valid JSON: ") + error.what());
      }
      auto capability = parse_capability(document);
      if (auto alone = cadre::resolve_capabilities({&capability, 1}); !alone) {
        throw Invalid(alone.error().message);
      }
      capabilities.push_back(std::move(capability));
    } catch (const Invalid& error) {
      std::cerr << "cadre-acl: " << file << ": " << error.what() << "\n";
      return 1;
    }
  }
  auto table = cadre::resolve_capabilities(capabilities);
  if (!table) {
    std::cerr << "cadre-acl: " << table.error().message << "\n";
    return 1;
  }
  const std::string text = generate(table.value(), function);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    std::cerr << "cadre-acl: cannot write " << output.string() << "\n";
    return 1;
  }
  return 0;
}
